"""The joining rule of a breakdown: which words a list of pieces can spell.

A breakdown is written "pre-(gloss) + ... + root + -(gloss)suf + ...":
prefixes in the form the word shows them, the root bare, suffixes in their
dictionary form. Prefixes and the root are written one after the other; a
suffix is joined to what stands before it as written, or with one of the
usual spelling changes:

- e-drop: a final e goes before a suffix starting with a vowel or y
  (cite + -ation -> citation);
- y -> i: a final consonant + y becomes i before a suffix not starting with
  i (deny + -al -> denial);
- doubling: a final consonant after a vowel is doubled before a suffix
  starting with a vowel (occur + -ence -> occurrence), but only after a
  word of more than the bare root: a Latin or Greek root is no English word
  whose stress could double it (gram + -ar does not give grammar);
- -le -> -il- before -ity (able + -ity -> ability).

No letter is put in that no piece shows: a connecting vowel has to be
written as part of a piece (sent + -ment does not give sentiment).

The test of the shipped dictionary (tests/models) implements the same rule.
"""

import re

VOWELS = set("aeiou")

PREFIX_RE = re.compile(r"^([a-z]+)-\(([^()]+)\)$")
SUFFIX_RE = re.compile(r"^-\(([^()]+)\)([a-z]+)$")
ROOT_RE = re.compile(r"^[a-z]+$")


def join_suffix(left, suffix, bare_root=False):
    """Every spelling of `left` followed by `suffix`, plain one first;
    `bare_root` when `left` is the root alone."""
    out = [left + suffix]
    first = suffix[0]
    last = left[-1]
    if last == "e" and (first in VOWELS or first == "y"):
        out.append(left[:-1] + suffix)
    if last == "y" and len(left) >= 2 and left[-2] not in VOWELS and first != "i":
        out.append(left[:-1] + "i" + suffix)
    if (not bare_root and first in VOWELS and last not in VOWELS and last not in "wxy"
            and len(left) >= 2 and left[-2] in VOWELS):
        out.append(left + last + suffix)
    if left.endswith("le") and suffix.startswith("ity"):
        out.append(left[:-2] + "il" + suffix)
    return out


def spells(prefixes, root, suffixes, word):
    """True when the pieces, joined by the rule, give `word`."""
    stems = {"".join(prefixes) + root}
    bare_root = not prefixes
    for suffix in suffixes:
        grown = set()
        for stem in stems:
            for joined in join_suffix(stem, suffix, bare_root):
                # a later suffix changes at most the last two letters
                if word.startswith(joined[:-2]):
                    grown.add(joined)
        stems = grown
        bare_root = False
    return word in stems


def parse(morphology):
    """(prefixes, root, suffixes, glosses) of a breakdown, or None when it is
    not of the shape above (an unglossed affix, no root or two roots, pieces
    out of order)."""
    prefixes, suffixes, glosses, root = [], [], [], None
    for piece in [p.strip() for p in morphology.split("+")]:
        m = PREFIX_RE.match(piece)
        if m and root is None:
            prefixes.append(m.group(1))
            glosses.append(m.group(2).strip())
            continue
        m = SUFFIX_RE.match(piece)
        if m and root is not None:
            suffixes.append(m.group(2))
            glosses.append(m.group(1).strip())
            continue
        if ROOT_RE.match(piece) and root is None:
            root = piece
            continue
        return None
    if root is None or not all(glosses):
        return None
    return prefixes, root, suffixes, glosses


def confirms(morphology, word):
    """True when the breakdown spells `word` and its root, as written, stands
    in the word (the learning page's quiz asks for it)."""
    parsed = parse(morphology)
    return (parsed is not None and parsed[1] in word
            and spells(parsed[0], parsed[1], parsed[2], word))


def write(prefixes, root, suffixes):
    """The breakdown text of glossed pieces: prefixes and suffixes as
    (letters, gloss) pairs."""
    pieces = ["%s-(%s)" % p for p in prefixes] + [root]
    pieces += ["-(%s)%s" % (gloss, letters) for letters, gloss in suffixes]
    return " + ".join(pieces)
