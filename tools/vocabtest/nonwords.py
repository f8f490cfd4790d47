"""Made-up, pronounceable words that catch over-claiming in the test.

Candidates are strung together from English-looking syllables with a fixed
seed, so the same inputs always give the same list. A candidate is dropped
when it is a real word to any of our sources, or turns into one once a
common ending is stripped: a learner who "knows" it must be guessing.
"""

import random
import re

SEED = 20260611
MIN_LETTERS = 5
MAX_LETTERS = 10

# Weighted by repetition: plain single letters are the most common.
_SINGLE_ONSETS = "b c d f g h k l m n p r s t v w b d f g l m n p r s t".split()
_ONSETS = _SINGLE_ONSETS + "bl br cl cr dr fl fr gl gr pl pr sk sl sn sp st tr th sh ch".split()
_VOWELS = "a e i o u a e i o a e o".split()
_LONG_VOWELS = "ai ea ee oa oo ou".split()
_INNER_CODAS = ["", "", "", "", "l", "m", "n", "r", "s"]
_FINAL_CODAS = "b d g k l m n p r s t ck ft ld lt mp nd nk nt rd rk rm rn rt sk st sh ch th".split()
# Endings after a final consonant, and after a final vowel.
_ENDINGS = ["", "", "", "", "", "ent", "ate", "ine", "ous", "ish", "al", "ic", "ure", "ance",
            "ive", "on", "et", "y"]
_OPEN_ENDINGS = ["", "", "", "", "", "", "nt", "st", "rn", "ld", "mp"]

# Endings a learner would read through to a real stem.
STRIPPED_ENDINGS = ("s", "es", "ed", "ing", "er", "ly")

_VOWEL_RUN_RE = re.compile(r"[aeiou]{3,}")
_CONSONANT_RUN_RE = re.compile(r"[^aeiou]{4,}")
_LETTERS_RE = re.compile(r"[a-z]+")


def _candidate(rng):
    syllables = rng.choice((2, 2, 3))
    word = ""
    coda = ""
    for i in range(syllables):
        last = i == syllables - 1
        if i == 0:
            onset = rng.choice(_ONSETS) if rng.random() < 0.9 else ""
        else:
            # A cluster after a closed syllable would pile up consonants.
            onset = rng.choice(_SINGLE_ONSETS if coda else _ONSETS)
        if last:
            coda = rng.choice(_FINAL_CODAS) if rng.random() < 0.75 else ""
            vowel = rng.choice(_LONG_VOWELS) if coda and rng.random() < 0.25 else rng.choice(_VOWELS)
        else:
            coda = rng.choice(_INNER_CODAS)
            vowel = rng.choice(_VOWELS)
        word += onset + vowel + coda
    return word + rng.choice(_ENDINGS if coda else _OPEN_ENDINGS)


def _pronounceable(word):
    return (_LETTERS_RE.fullmatch(word) is not None
            and MIN_LETTERS <= len(word) <= MAX_LETTERS
            and not _VOWEL_RUN_RE.search(word)
            and not _CONSONANT_RUN_RE.search(word)
            and re.search(r"(.)\1\1", word) is None)


def stems(word):
    """The word itself and what is left after stripping each common ending
    (also with a final "e" put back, as in "baked" from "bake")."""
    out = [word]
    for ending in STRIPPED_ENDINGS:
        if word.endswith(ending) and len(word) - len(ending) >= 2:
            stem = word[:-len(ending)]
            out.extend((stem, stem + "e"))
    return out


def make(count, taken):
    """`count` made-up words, alphabetically, none of which (or of whose
    stems) is in `taken`, a set of lower-case real words."""
    rng = random.Random(SEED)
    chosen = set()
    tries = 0
    while len(chosen) < count:
        tries += 1
        if tries > 1000000:
            raise RuntimeError("could not make %d made-up words" % count)
        word = _candidate(rng)
        if word in chosen or not _pronounceable(word):
            continue
        if any(s in taken for s in stems(word)):
            continue
        chosen.add(word)
    return sorted(chosen)
