#!/usr/bin/env python3
"""Compare two sets of generated word books, field by field.

    python3 tools/wordbooks/diff_books.py OLD_ASSETS NEW_ASSETS [--show FIELD]

For each book: head words that left and came, and for the head words in
both, the number of entries whose field changed and the number of items
(synonyms, phrases, definitions …) before and after. --show lists the
changed entries of one field.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from books import CATALOGUE  # noqa: E402

FIELDS = ("trans", "tranOther", "sentence", "syno", "phrase", "relWord", "phone", "remMethod")


def items(body, field):
    """The shown items of one field of an entry body, as texts."""
    if field == "trans":
        return ["%s %s" % (t.get("pos", ""), t["tranCn"]) for t in body.get("trans", [])]
    if field == "tranOther":
        return [t["tranOther"] for t in body.get("trans", []) if t.get("tranOther")]
    if field == "sentence":
        return [s["sContent"] for s in body.get("sentence", {}).get("sentences", [])]
    if field == "syno":
        return ["%s:%s" % (g["pos"], h["w"]) for g in body.get("syno", {}).get("synos", []) for h in g["hwds"]]
    if field == "phrase":
        return ["%s %s" % (p["pContent"], p["pCn"]) for p in body.get("phrase", {}).get("phrases", [])]
    if field == "relWord":
        return ["%s %s" % (w["hwd"], w["tran"]) for r in body.get("relWord", {}).get("rels", []) for w in r["words"]]
    if field == "phone":
        return [body.get("usphone", ""), body.get("ukphone", "")]
    if field == "remMethod":
        return [body.get("remMethod", {}).get("val", "")]
    return []


def read(assets, rel_path):
    out = {}
    with open(os.path.join(assets, rel_path), encoding="utf-8") as f:
        for line in f:
            e = json.loads(line)
            out[e["headWord"]] = e["content"]["word"].get("content", {})
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--show", choices=FIELDS)
    ap.add_argument("--book")
    args = ap.parse_args()
    print("%-18s %5s %5s  %s" % ("book", "left", "came", "  ".join("%-22s" % f for f in FIELDS)))
    for key, rel, _ in CATALOGUE:
        if args.book and key != args.book:
            continue
        old, new = read(args.old, rel), read(args.new, rel)
        left = sorted(set(old) - set(new))
        came = sorted(set(new) - set(old))
        cells = []
        for field in FIELDS:
            changed = 0
            before = after = 0
            for w in old:
                if w not in new:
                    continue
                a, b = items(old[w], field), items(new[w], field)
                before += len(a)
                after += len(b)
                if a != b:
                    changed += 1
                    if args.show == field:
                        print("  %s %s\n    - %s\n    + %s" % (key, w, " | ".join(a), " | ".join(b)))
            cells.append("%5d (%6d>%6d)" % (changed, before, after))
        print("%-18s %5d %5d  %s" % (key, len(left), len(came), "  ".join("%-22s" % c for c in cells)))
        if args.show is None and (left or came):
            print("    left: %s" % ", ".join(left))
            print("    came: %s" % ", ".join(came))


if __name__ == "__main__":
    main()
