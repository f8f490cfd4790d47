#!/usr/bin/env python3
"""Check the shipped word books and lemma map.

    python3 tools/wordbooks/check_outputs.py [--assets assets]

Checks every book of the catalogue: its exact number of entries, the total,
that each line is one JSON object whose members have the kinds the app's
parser accepts, that every entry has a head word (distinct within its book)
and at least one meaning, that with study de-duplication every book on the
level ladder keeps at least a tenth of its entries, and the lemma map's
layout and some forms it must and must not hold. Exits with status 1 and
lists the problems when anything is wrong.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from books import CATALOGUE, LADDER, TOTAL  # noqa: E402

MAX_TOTAL_BYTES = 60 * 1000 * 1000
# With study de-duplication on, each ladder book keeps at least this share.
MIN_OWN_SHARE = 0.1

# Forms the lemma map must lead to their base, and words that only look like
# a form (or are too short to be one) and must not be in its table: the
# search shows a table base in front of the word itself.
LEMMA_REQUIRED = {
    "went": "go", "running": "run", "apples": "apple", "studies": "study",
    "women": "woman", "larger": "large",
}
LEMMA_FORBIDDEN = (
    "news", "his", "its", "as", "number", "station", "mother", "corner", "flower",
    "apartment", "bed", "seed", "evening", "offer",
)


class Problems:
    def __init__(self):
        self.items = []

    def add(self, where, text):
        self.items.append("%s: %s" % (where, text))


def _is_text(v):
    return isinstance(v, str)


def _is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def _objects(value, where, probs, name):
    """An array whose every element is an object, else a problem."""
    if not isinstance(value, list):
        probs.add(where, "%s is not an array" % name)
        return []
    for i, el in enumerate(value):
        if not isinstance(el, dict):
            probs.add(where, "%s[%d] is not an object" % (name, i))
            return []
    return value


def _texts(obj, keys, where, probs, name):
    for k in keys:
        if k in obj and obj[k] is not None and not _is_text(obj[k]):
            probs.add(where, "%s.%s is not text" % (name, k))


def check_body(body, where, probs):
    _texts(body, ("usphone", "ukphone", "usspeech", "ukspeech", "phone"), where, probs, "content")
    trans = body.get("trans")
    if not isinstance(trans, list) or not trans:
        probs.add(where, "no trans")
        trans = []
    for t in _objects(trans, where, probs, "trans"):
        _texts(t, ("tranCn", "tranOther", "pos"), where, probs, "trans")
        if not t.get("tranCn"):
            probs.add(where, "empty tranCn")
        pos = t.get("pos")
        if pos is not None and (pos == "" or pos.endswith(".")):
            probs.add(where, "bad pos %r" % pos)
    for key, inner, fields in (("sentence", "sentences", ("sContent", "sCn")),
                               ("phrase", "phrases", ("pContent", "pCn"))):
        if key in body:
            if not isinstance(body[key], dict):
                probs.add(where, "%s is not an object" % key)
                continue
            for el in _objects(body[key].get(inner, []), where, probs, inner):
                _texts(el, fields, where, probs, inner)
                if not el.get(fields[0]):
                    probs.add(where, "empty %s" % fields[0])
    if "syno" in body:
        if not isinstance(body["syno"], dict):
            probs.add(where, "syno is not an object")
        else:
            for g in _objects(body["syno"].get("synos", []), where, probs, "synos"):
                _texts(g, ("pos", "tran"), where, probs, "synos")
                for h in _objects(g.get("hwds", []), where, probs, "hwds"):
                    _texts(h, ("w",), where, probs, "hwds")
                    if not h.get("w"):
                        probs.add(where, "empty synonym")
    if "relWord" in body:
        if not isinstance(body["relWord"], dict):
            probs.add(where, "relWord is not an object")
        else:
            for r in _objects(body["relWord"].get("rels", []), where, probs, "rels"):
                _texts(r, ("pos",), where, probs, "rels")
                for w in _objects(r.get("words", []), where, probs, "words"):
                    _texts(w, ("hwd", "tran"), where, probs, "words")
                    if not w.get("hwd") or not w.get("tran"):
                        probs.add(where, "related word without word or meaning")
    if "remMethod" in body:
        rm = body["remMethod"]
        if not isinstance(rm, dict) or not _is_text(rm.get("val")) or not rm.get("val"):
            probs.add(where, "bad remMethod")
    for absent in ("exam", "realExamSentence"):
        if absent in body:
            probs.add(where, "unexpected %s" % absent)


def check_book(assets, key, rel_path, expected, probs, heads):
    """Checks one book file; puts its head words into heads[key]."""
    heads[key] = []
    path = os.path.join(assets, rel_path)
    if not os.path.exists(path):
        probs.add(key, "missing file %s" % rel_path)
        return 0, 0
    with open(path, "rb") as f:
        raw = f.read()
    size = len(raw)
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        probs.add(key, "not UTF-8")
        return 0, size
    if "\r" in text:
        probs.add(key, "carriage returns in file")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    seen = {}
    count = 0
    for n, line in enumerate(lines, 1):
        where = "%s:%d" % (key, n)
        if not line.strip():
            probs.add(where, "blank line")
            continue
        try:
            obj = json.loads(line)
        except ValueError as e:
            probs.add(where, "invalid JSON (%s)" % e)
            continue
        if not isinstance(obj, dict):
            probs.add(where, "not an object")
            continue
        count += 1
        head = obj.get("headWord")
        if not _is_text(head) or not head.strip() or head != head.strip():
            probs.add(where, "empty or untrimmed headWord")
            continue
        low = head.lower()
        heads[key].append(low)
        if low in seen:
            probs.add(where, "duplicate headWord %r (line %d)" % (head, seen[low]))
        seen[low] = n
        if obj.get("bookId") != key:
            probs.add(where, "bookId is not %s" % key)
        if not _is_int(obj.get("wordRank")) or obj["wordRank"] != n:
            probs.add(where, "wordRank is not %d" % n)
        content = obj.get("content")
        word = content.get("word") if isinstance(content, dict) else None
        body = word.get("content") if isinstance(word, dict) else None
        if not isinstance(body, dict):
            probs.add(where, "no content/word/content object")
            continue
        check_body(body, where, probs)
    if count != expected:
        probs.add(key, "%d entries, expected %d" % (count, expected))
    return count, size


def check_ladder(heads, probs):
    """With de-duplication, a ladder book leaves out every word of the
    books below it; each must keep a real share of its own."""
    below = set()
    for key in LADDER:
        words = heads.get(key, [])
        own = sum(1 for w in words if w not in below)
        print("%-18s %5d of %5d left with de-duplication" % (key, own, len(words)))
        if words and own < MIN_OWN_SHARE * len(words):
            probs.add(key, "only %d of %d entries left with de-duplication" % (own, len(words)))
        below.update(words)


def check_lemma_map(assets, probs):
    path = os.path.join(assets, "dict", "lemma_map.json")
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        probs.add("lemma_map", "cannot read: %s" % e)
        return 0
    if not isinstance(data, dict):
        probs.add("lemma_map", "not an object")
        return 0
    irregular = data.get("irregular")
    rules = data.get("rules")
    if not isinstance(irregular, dict) or not irregular:
        probs.add("lemma_map", "irregular is not a non-empty object")
        irregular = {}
    for k, v in irregular.items():
        if not _is_text(v) or not k or not v or k != k.strip().lower() or k == v or len(k) < 3:
            probs.add("lemma_map", "bad irregular entry %r -> %r" % (k, v))
            break
    for form, base in sorted(LEMMA_REQUIRED.items()):
        if irregular.get(form) != base:
            probs.add("lemma_map", "%s does not map to %s" % (form, base))
    for form in LEMMA_FORBIDDEN:
        if form in irregular:
            probs.add("lemma_map", "%s must not be in irregular (maps to %s)" % (form, irregular[form]))
    if not isinstance(rules, list) or len(rules) < 4:
        probs.add("lemma_map", "rules is not an array of at least four")
        return os.path.getsize(path)
    first = [(r.get("suffix"), r.get("replace")) for r in rules[:4] if isinstance(r, dict)]
    if first != [("ing", ""), ("ed", ""), ("ness", ""), ("ly", "")]:
        probs.add("lemma_map", "first four rules are %r" % (first,))
    for r in rules:
        if not isinstance(r, dict) or not _is_text(r.get("suffix")) or not r["suffix"] \
                or not _is_text(r.get("replace")):
            probs.add("lemma_map", "bad rule %r" % (r,))
    return os.path.getsize(path)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    args = ap.parse_args(argv)
    probs = Problems()
    total = 0
    total_bytes = 0
    heads = {}
    for key, rel_path, expected in CATALOGUE:
        count, size = check_book(args.assets, key, rel_path, expected, probs, heads)
        total += count
        total_bytes += size
        print("%-18s %5d / %5d  %6.2f MB" % (key, count, expected, size / 1e6))
    if total != TOTAL:
        probs.add("books", "total %d, expected %d" % (total, TOTAL))
    check_ladder(heads, probs)
    total_bytes += check_lemma_map(args.assets, probs)
    for name in ("logo.jpg", "logo_dark.png"):
        path = os.path.join(args.assets, "images", name)
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            probs.add("images", "missing %s" % name)
        else:
            total_bytes += os.path.getsize(path)
    if total_bytes > MAX_TOTAL_BYTES:
        probs.add("size", "%d bytes in all, more than %d" % (total_bytes, MAX_TOTAL_BYTES))
    print("total              %5d / %5d  %6.2f MB with lemma map and logos" % (total, TOTAL, total_bytes / 1e6))
    for p in probs.items[:200]:
        print("PROBLEM " + p)
    if probs.items:
        print("%d problems" % len(probs.items))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
