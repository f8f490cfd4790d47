"""The lemma map: inflected forms and suffix rules.

"irregular" maps inflected forms to their base form. The search looks a
form up there before it tries the suffix rules and shows the base in front
of the word itself, so the table lists regular forms too ("running" -> "run")
and must hold nothing that only looks like a form: "news" is no plural of
"new", "number" no comparative of "numb". It is made of:

- WordNet's exception lists (first listed base, in file order), leaving
  out the forms the suffix rules already lead to their base;
- the forms that ECDICT's `exchange` column gives for a base word (past,
  past participle, -ing, third person, plural, comparative, superlative) or
  that a form's own `exchange` ties to its base with "0:", when the two
  entries agree with it (see `_ecdict_pair_ok`).

Forms of one or two letters, pronouns and contractions are left out, and so
are bases that ECDICT does not translate; "went" -> "go" is always there.
"""

import re

from ecdict_source import EXCHANGE_FORM_CODES, parse_translation

# The first four rules are also the ones the app gives extra forms
# (doubled consonant, final "e", "i" to "y"); their order is fixed.
RULES = (
    ("ing", ""), ("ed", ""), ("ness", ""), ("ly", ""),
    ("ies", "y"), ("ied", "y"), ("ier", "y"), ("iest", "y"), ("ily", "y"),
    ("iness", "y"), ("ves", "f"), ("ves", "fe"), ("es", ""), ("s", ""),
    ("er", ""), ("er", "e"), ("est", ""), ("est", "e"), ("men", "man"), ("ment", ""), ("ful", ""), ("less", ""),
    ("ably", "able"), ("ibly", "ible"), ("ically", "ic"), ("ity", ""),
    ("ation", "ate"), ("ation", "e"), ("ation", ""),
)

PRONOUNS = frozenset("""
i me my mine myself you your yours yourself yourselves he him his himself
she her hers herself it its itself we us our ours ourselves they them their
theirs themselves one ones oneself who whom whose what which this that these
those
""".split())

_WORD_RE = re.compile(r"[a-z][a-z\-]*[a-z]")

_VERB = frozenset(("v", "vt", "vi"))
# Word classes of the base that an exchange code needs, and the classes of
# the form's own meanings that show it is that form (participles are often
# adjectives too).
_BASE_CLASSES = {
    "p": _VERB, "d": _VERB, "i": _VERB, "3": _VERB,
    "s": frozenset(("n",)), "r": frozenset(("adj", "adv")), "t": frozenset(("adj", "adv")),
}
_FORM_CLASSES = {
    "p": _VERB | {"adj"}, "d": _VERB | {"adj"}, "i": _VERB | {"adj"}, "3": _VERB,
    "s": frozenset(("n",)), "r": frozenset(("adj", "adv")), "t": frozenset(("adj", "adv")),
}
_NAME_RE = re.compile(r"人名|男子名|女子名|男名|女名|姓氏|地名")


def _usable(form, base, known_words):
    if not _WORD_RE.fullmatch(form) or not _WORD_RE.fullmatch(base):
        return False
    if base not in known_words:
        return False
    if len(form) <= 2 or form == base:
        return False
    if form in PRONOUNS or base in PRONOUNS:
        return False
    return True


def _classes(rec):
    """Word classes of the labelled Chinese lines, without names."""
    return {p for p, text in parse_translation(rec) if p and not _NAME_RE.search(text)}


def _mentions(rec, word):
    return re.search(r"(?<![A-Za-z])%s(?![A-Za-z])" % re.escape(word), rec.translation) is not None


def _is_name(rec):
    lines = parse_translation(rec)
    return bool(lines) and bool(_NAME_RE.search(lines[0][1]))


def _ecdict_pair_ok(form, base, codes, entries, related):
    """Whether ECDICT's "form is the `codes` form of base" may go into the
    table. The base needs a meaning of a word class that has such a form
    (a plural needs a noun, a comparative an adjective or adverb). When the
    form is an entry of its own, its exchange must not name another base,
    it must not be a name, and unless its translation names the base
    ("bite的过去式") its meanings must be of the form's class ("number" has
    no adjective meaning, so it is no comparative of "numb"); a form with
    other meanings only stays when WordNet relates it to the base
    ("building" - "build", but not "evening" - "even")."""
    base_rec = entries.get(base)
    if base_rec is None or not any(_classes(base_rec) & _BASE_CLASSES[c] for c in codes):
        return False
    form_rec = entries.get(form)
    if form_rec is None:
        return True
    own_base = form_rec.exchange.get("0")
    if own_base and own_base.lower() != base:
        return False
    if _is_name(form_rec):
        return False
    classes = _classes(form_rec)
    if not classes or _mentions(form_rec, base):
        return True
    if any(classes & _FORM_CLASSES[c] for c in codes):
        return True
    return base in related(form)


def ecdict_pairs(records, known_words, related):
    """(form, base) pairs from ECDICT's exchange column, each form once, in
    form order. A form that several bases claim goes to the one its own
    entry names, else to the most frequent base. related(word) gives the
    words WordNet ties to a word."""
    entries = {}
    for rec in records:
        if rec.word == rec.word.lower() and rec.word not in entries and rec.translation:
            entries[rec.word] = rec
    claims = {}  # (form, base) -> set of codes

    def claim(form, base, codes):
        form, base = form.strip().lower(), base.strip().lower()
        if codes and _usable(form, base, known_words):
            claims.setdefault((form, base), set()).update(codes)

    for word, rec in entries.items():
        for code in EXCHANGE_FORM_CODES:
            form = rec.exchange.get(code)
            if form:
                claim(form, word, {code})
        base = rec.exchange.get("0")
        if base:
            claim(word, base, {c for c in rec.exchange.get("1", "") if c in _BASE_CLASSES})

    best = {}
    for (form, base), codes in claims.items():
        if not _ecdict_pair_ok(form, base, codes, entries, related):
            continue
        base_rec = entries[base]
        form_rec = entries.get(form)
        named = form_rec is not None and form_rec.exchange.get("0", "").lower() == base
        key = (not named, base_rec.rank, base)
        if form not in best or key < best[form][0]:
            best[form] = (key, base)
    return [(form, best[form][1]) for form in sorted(best)]


def _dedouble(s):
    if len(s) <= 2:
        return s
    if s[-1] == s[-2] and s[-1] not in "aeiou":
        return s[:-1]
    return s


def rule_candidates(word):
    """The forms the app derives from the rules alone (no irregular map)."""
    out = []
    for suffix, replace in RULES:
        if not word.endswith(suffix):
            continue
        base = word[:len(word) - len(suffix)] + replace
        out.append(base)
        if suffix in ("ing", "ed"):
            out.append(_dedouble(base))
            out.append(base + "e")
        elif suffix == "ness" and base.endswith("i"):
            out.append(base[:-1] + "y")
        elif suffix == "ly":
            out.append(base + "e")
    return out


def build(exceptions, records, known_words, related):
    """exceptions: (form, [bases]) pairs from WordNet's *.exc files in file
    order; the first pair for a form wins. Those lists also hold regular
    forms of rare readings ("offer" as a comparative of "off"), so a form
    whose base the rules find is taken from ECDICT or not at all.
    records: the ECDICT rows. known_words: lower-case head words with a
    translation; a base form outside it is taken for noise and its forms are
    left out. related(word): the words WordNet ties to a word."""
    irregular = {}
    for form, bases in exceptions:
        form = form.strip().lower()
        base = bases[0].strip().lower()
        if not _usable(form, base, known_words) or form in irregular:
            continue
        if base in rule_candidates(form):
            continue
        irregular[form] = base
    for form, base in ecdict_pairs(records, known_words, related):
        irregular.setdefault(form, base)
    irregular["went"] = "go"
    return {
        "irregular": {k: irregular[k] for k in sorted(irregular)},
        "rules": [{"suffix": s, "replace": r} for s, r in RULES],
    }
