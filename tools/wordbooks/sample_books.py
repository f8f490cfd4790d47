#!/usr/bin/env python3
"""Print a seeded random sample of every word book, each entry laid out for
reading it over as a teacher would: both phonetic lines, each Chinese line
with the English definitions shown beside it, examples, synonyms, phrases
and related words. The same seed and books always give the same sample.

    python3 tools/wordbooks/sample_books.py --seed SEED [--count 30] [--book CET4_3] [--assets assets]
"""

import argparse
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import books  # noqa: E402


def read_book(assets, rel_path):
    with open(os.path.join(assets, rel_path), encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def layout(entry):
    body = entry["content"]["word"].get("content", {})
    out = ["%s  英 %s  美 %s" % (entry["headWord"], body.get("ukphone", "-"), body.get("usphone", "-"))]
    for t in body.get("trans", []):
        out.append("  %s %s" % (t.get("pos", "--"), t["tranCn"]))
        if t.get("tranOther"):
            out.append("       = %s" % t["tranOther"])
    for s in body.get("sentence", {}).get("sentences", []):
        out.append("  ex: %s" % s["sContent"])
    for g in body.get("syno", {}).get("synos", []):
        out.append("  syn %s %s: %s" % (g["pos"], g["tran"], ", ".join(h["w"] for h in g["hwds"])))
    for p in body.get("phrase", {}).get("phrases", []):
        out.append("  ph: %s  %s" % (p["pContent"], p["pCn"]))
    for r in body.get("relWord", {}).get("rels", []):
        out.append("  rel %s: %s" % (r["pos"], "; ".join("%s %s" % (w["hwd"], w["tran"]) for w in r["words"])))
    if body.get("remMethod"):
        out.append("  rem: %s" % body["remMethod"]["val"])
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seed", required=True, help="any text; the sample of each book is drawn with it")
    ap.add_argument("--count", type=int, default=30)
    ap.add_argument("--book", help="one book only (its id, e.g. CET4_3)")
    ap.add_argument("--assets", default="assets")
    args = ap.parse_args()
    for key, rel_path, _ in books.CATALOGUE:
        if args.book and key != args.book:
            continue
        entries = read_book(args.assets, rel_path)
        picked = random.Random("%s/%s" % (args.seed, key)).sample(entries, min(args.count, len(entries)))
        print("=== %s (seed %s)" % (key, args.seed))
        for n, entry in enumerate(picked, 1):
            print("%2d. %s" % (n, layout(entry)))
        print()


if __name__ == "__main__":
    main()
