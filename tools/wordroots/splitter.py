"""Find the breakdown of a word around a spelling of its root.

Every breakdown found spells the whole word by the rule of spelling.py:
prefixes from affixes.PREFIXES (or a combining form of another root) before
the root, suffixes from affixes.SUFFIXES after it. Of several, the one with
the fewest spelling changes, the longest root and the fewest pieces wins;
ties go to the smaller text, so the choice never depends on order.
"""

from affixes import (PERSON_ENDINGS, PLACE_ENDINGS, PREFIXES, SUFFIX_SENSES, SUFFIXES, THING_ENDINGS,
                     TWO_SENSE_PREFIXES)
from spelling import VOWELS, confirms, join_suffix, write

MAX_PREFIXES = 3
MAX_SUFFIXES = 3
_NEGATIVE_START = ("不", "无", "非", "未", "没", "难以")
# Suffixes that end a word: a y-ending one (its y would turn into an i that
# is really the next suffix's connecting vowel), the plural s/es and -en.
def _final_only(suffix):
    return suffix in ("s", "es", "en") or (suffix.endswith("y") and not suffix.endswith("fy"))


# Suffixes in a fixed order, longest first, so the search is deterministic.
_SUFFIX_ORDER = sorted(SUFFIXES, key=lambda s: (-len(s), s))


def is_negative(meanings):
    """True when one of the meanings is a negation (不识字的, 无限的 ...)."""
    return any(m.startswith(_NEGATIVE_START) for m in meanings)


class Sense:
    """What the splitter needs to know of the word: the class of its shown
    meaning ("n", "v", "adj", "adv" or ""), that meaning, whether it or any
    other of the word's meanings is negative, and the head words of the
    books (a negating prefix stands before a word: il-literate, in-definite)."""

    def __init__(self, word_class, trans, any_negative, words):
        self.word_class = word_class
        self.trans = trans
        self.negative = is_negative([trans])
        self.any_negative = any_negative
        self.words = words

    def negates(self, first, after):
        """Whether a negating prefix reads "不" here: the first prefix of a
        negative meaning (不切题的), or one in front of a word when one of the
        word's meanings is negative (illiterate: 文盲, 不识字的)."""
        if first and self.negative:
            return True
        return self.any_negative and after in self.words

    def kinds(self):
        """The keys of SUFFIX_SENSES that describe the word, most telling first."""
        out = []
        if self.word_class == "n":
            meaning = self.trans.rstrip("）)").split("（")[0].split("(")[0]
            if meaning.endswith(PERSON_ENDINGS):
                out.append("person")
            elif meaning.endswith(PLACE_ENDINGS):
                out.append("place")
            elif meaning.endswith(THING_ENDINGS):
                out.append("thing")
        if self.word_class:
            out.append(self.word_class)
        return out


def prefix_gloss(prefix, sense, after="", first=True):
    """The gloss of a prefix; `after` is the letters that follow it, `first`
    whether it opens the word."""
    if prefix == "an":
        # Greek an- "without" stands before a vowel; before n it is ad- "to".
        return "无" if after[:1] in VOWELS else "向"
    if prefix in TWO_SENSE_PREFIXES:
        other, negating = TWO_SENSE_PREFIXES[prefix]
        return negating if sense.negates(first, after) else other
    return PREFIXES.get(prefix)


def suffix_gloss(suffix, default, sense, last):
    """The gloss of a suffix in the word: the ending that closes the word
    takes the sense of the word's class; one inside the word its stem sense."""
    senses = SUFFIX_SENSES.get(suffix)
    if not senses:
        return default
    if not last:
        return senses.get("inner", default)
    for kind in sense.kinds():
        if kind in senses:
            return senses[kind]
    return default


def _prefix_runs(head, sense, combining, after, first=True):
    """Every way to read `head` as prefixes: lists of (letters, gloss, cost).
    `after` is the rest of the word behind `head`; `first` whether `head`
    opens the word."""
    if not head:
        return [[]]
    out = []
    for end in range(1, len(head) + 1):
        piece = head[:end]
        # a one-letter prefix is a weaker reading than a longer one
        gloss, cost = prefix_gloss(piece, sense, head[end:] + after, first), (1 if len(piece) == 1 else 0)
        if gloss is None and piece in combining:
            gloss, cost = combining[piece], 2
        if gloss is None:
            continue
        for rest in _prefix_runs(head[end:], sense, combining, after, False):
            if len(rest) < MAX_PREFIXES:
                out.append([(piece, gloss, cost)] + rest)
    return out


def _suffix_runs(stem, word, tails, depth=0):
    """Every suffix list that grows `stem` into `word`: lists of
    (letters, gloss, cost). `tails` are the combining forms that may stand
    after the root, as (letters, gloss) in a fixed order."""
    out = []
    if stem == word:
        out.append([])
    if depth == MAX_SUFFIXES:
        return out
    candidates = [(s, SUFFIXES[s], 0) for s in _SUFFIX_ORDER] + [(t, g, 2) for t, g in tails]
    for suffix, gloss, extra in candidates:
        for joined in join_suffix(stem, suffix):
            if len(joined) > len(word) + 1 or not word.startswith(joined[:-2]):
                continue
            cost = _change_cost(stem, suffix, joined) + extra
            if _final_only(suffix):
                if joined == word:
                    out.append([(suffix, gloss, cost)])
                continue
            for rest in _suffix_runs(joined, word, tails, depth + 1):
                out.append([(suffix, gloss, cost)] + rest)
    return out


def _change_cost(stem, suffix, joined):
    if joined == stem + suffix:
        return 0
    if len(joined) == len(stem) + len(suffix) + 1:
        # doubling or a connecting vowel
        return 1 if joined[len(stem)] == stem[-1] else 2
    return 0


def analyse(word, variants, sense, combining):
    """The best breakdown of `word` around one of `variants`, or None.
    `sense` is the word's Sense."""
    best = None
    # combining forms after the root: those the word holds, and not the
    # root's own spellings
    tails = sorted((form, gloss) for form, gloss in combining.items()
                   if form in word and form not in variants and len(form) >= 3)
    suffix_cache = {}
    roots = set()
    for variant in variants:
        roots.add(variant)
        if not variant.endswith("e"):
            roots.add(variant + "e")
    for root in sorted(roots, key=lambda v: (-len(v), v)):
        start = word.find(root)
        while start >= 0:
            head = word[:start]
            for prefixes in _prefix_runs(head, sense, combining, word[start:]):
                stem = word[:start + len(root)]
                if stem not in suffix_cache:
                    suffix_cache[stem] = _suffix_runs(stem, word, tails)
                for suffixes in suffix_cache[stem]:
                    cost = (sum(p[2] for p in prefixes) + max(0, len(prefixes) - 1)
                            + sum(s[2] for s in suffixes))
                    text = write([(p[0], p[1]) for p in prefixes], root,
                                 [(s[0], suffix_gloss(s[0], s[1], sense, i + 1 == len(suffixes)))
                                  for i, s in enumerate(suffixes)])
                    key = (cost, -len(root.rstrip("e")), len(prefixes) + len(suffixes), text)
                    if (best is None or key < best) and confirms(text, word):
                        best = key
            start = word.find(root, start + 1)
    return best[3] if best else None


def combining_forms(roots):
    """Combining forms of the other roots, to read the part before a root:
    spelling -> the root's first meaning, with a connecting o or i where the
    spelling ends in a consonant. `roots` is a list of (spellings, meanings)."""
    out = {}
    for spellings, meanings in roots:
        for spelling in spellings:
            if len(spelling) < 3 or not meanings:
                continue
            forms = [spelling]
            if spelling[-1] not in VOWELS:
                forms += [spelling + "o", spelling + "i"]
            for form in forms:
                out.setdefault(form, meanings[0])
    return out
