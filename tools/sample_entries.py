#!/usr/bin/env python3
"""Print a seeded random sample of shipped entries, for reading them as a
teacher would: the same seed and files always give the same sample.

    python3 tools/sample_entries.py roots|careers|slang [--seed 76] [--count 30] [--assets assets]
"""

import argparse
import glob
import json
import os
import random


def entries(kind, assets):
    if kind == "roots":
        with open(os.path.join(assets, "word", "bword", "word_roots_dictionary.json"), encoding="utf-8") as f:
            for root in json.load(f):
                for w in root["words"]:
                    yield "%s | %s | %s | %s" % (root["root"], w["word"], w["trans"], w.get("morphology", ""))
    elif kind == "careers":
        for path in sorted(glob.glob(os.path.join(assets, "careers", "*.json"))):
            with open(path, encoding="utf-8") as f:
                career = json.load(f)
            for category in career["categories"]:
                for w in category["words"]:
                    yield "%s | %s | %s | %s" % (career["career"], w["en"], w["cn"], w.get("example", ""))
    else:
        for path in sorted(glob.glob(os.path.join(assets, "slang_data", "通用俚语_S*.json"))):
            with open(path, encoding="utf-8") as f:
                for episode in json.load(f):
                    for e in episode["slang_and_phrases"]:
                        yield "%s | %s | %s" % (e["phrase"], e["meaning"], e.get("culture_note", ""))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("kind", choices=("roots", "careers", "slang"))
    ap.add_argument("--seed", type=int, default=76)
    ap.add_argument("--count", type=int, default=30)
    ap.add_argument("--assets", default="assets")
    args = ap.parse_args()
    items = list(entries(args.kind, args.assets))
    for line in random.Random(args.seed).sample(items, args.count):
        print(line)


if __name__ == "__main__":
    main()
