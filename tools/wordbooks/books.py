"""Which words go into which book.

Each book is filled from an ordered list of tiers. A tier is a list of
ECDICT records sorted by frequency (most frequent first); words are taken
tier by tier until the book holds its fixed number of entries. Head words
are distinct within a book, ignoring letter case.

The books of the level ladder are chosen together, so that with study
de-duplication on (a book leaves out the words of the books below it) every
level keeps words of its own: see `set_aside` and `BookMaker.make_all`.
"""

import re

import cleaning
from ecdict_source import EXCHANGE_FORM_CODES, INF_RANK, parse_translation
from entries import begins_in_english, has_translation, main_lines
from unfit import is_unfit, is_unfit_as_slang
import decency

# Book key, relative file under assets/, number of entries.
CATALOGUE = (
    ("CET4_3", "word/dict-master/book/CET4_3/CET4_3.json", 2607),
    ("CET6_3", "word/dict-master/book/CET6_3/CET6_3.json", 2345),
    ("KaoYan_2", "word/dict-master/book/KaoYan_2/KaoYan_2.json", 4533),
    ("TOEFL_2", "word/dict-master/book/TOEFL_2/TOEFL_2.json", 9213),
    ("GRE_2", "word/dict-master/book/GRE_2/GRE_2.json", 7199),
    ("IELTS_2", "word/dict-master/book/IELTS_2/IELTS_2.json", 3427),
    ("SAT_2", "word/dict-master/book/SAT_2/SAT_2.json", 4423),
    ("GMAT_2", "word/dict-master/book/GMAT_2/GMAT_2.json", 3254),
    ("primary_school", "word/dict-master/book/primary_school.json", 819),
    ("middle_school", "word/dict-master/book/middle_school.json", 2841),
    ("high_school", "word/dict-master/book/high_school.json", 5540),
    ("common_supplement", "word/dict-master/book/common_supplement/common_supplement.json", 796),
    ("proper_nouns", "word/dict-master/book/proper_nouns/proper_nouns.json", 2685),
    ("all_slang", "word/dict-master/book/all_slang/all_slang.json", 4676),
)
TOTAL = 54358

# The books that form the level ladder, lowest first. With study
# de-duplication on, a book leaves out every word of the books before it.
LADDER = ("primary_school", "middle_school", "high_school", "CET4_3", "CET6_3",
          "KaoYan_2", "TOEFL_2", "IELTS_2", "SAT_2", "GRE_2", "GMAT_2")
SCHOOL_BOOKS = frozenset(("primary_school", "middle_school", "high_school"))
# The share of its entries (numerator, denominator) that each exam book on
# the ladder keeps back from the books below it.
SET_ASIDE_SHARE = (1, 5)

_SINGLE_WORD_RE = re.compile(r"[A-Za-z][A-Za-z'\-]*[A-Za-z]|[A-Za-z]")
_MULTI_WORD_RE = re.compile(r"[A-Za-z][A-Za-z'\-\.]*(?: [A-Za-z'][A-Za-z'\-\.]*)*")
_PROPER_RE = re.compile(r"[A-Z][A-Za-z'\-\.]*(?: [A-Z][A-Za-z'\-\.]*)*")

# A bracketed usage label in a Chinese translation, such as [俚], <美口>,
# 〈口〉 or [美国口语].
_LABEL_RE = re.compile(r"[\[<〈（(【]\s*([^\]>〉）)】]{1,12}?)\s*[\]>〉）)】]")
_COLLOQUIAL_LABEL_RE = re.compile(
    r"^(?:主)?(?:美国|英国|澳大利亚|美|英|澳|澳新|加)?[,，、 ]*口$")
# Contracted forms; ECDICT lists "n't" as an entry of its own.
CLITICS = frozenset("n't 's 'll 're 've 'd 'm".split())
_COMPARISON_RE = re.compile(r"([a-z]{2,})i(?:er|est)")
_EN_SLANG_RE = re.compile(r"\((?:slang|informal|colloquial)\)|\[(?:slang|colloq)", re.IGNORECASE)


def is_single_word(word):
    return bool(_SINGLE_WORD_RE.fullmatch(word))


def is_phrase(word):
    return " " in word and bool(_MULTI_WORD_RE.fullmatch(word))


def _has_modifier_meaning(rec):
    return any(p in ("adj", "adv") for p, _ in parse_translation(rec))


def is_slang_marked(rec):
    for label in _LABEL_RE.findall(rec.translation):
        label = label.replace(" ", "")
        if "俚" in label or "口语" in label or _COLLOQUIAL_LABEL_RE.match(label):
            return True
    return bool(_EN_SLANG_RE.search(rec.definition))


def _ranked(records):
    return sorted(records, key=lambda r: r.sort_key())


def _fit(tiers):
    """The tiers without the words no book may hold (`unfit.UNFIT`)."""
    return [[r for r in tier if not is_unfit(r.word)] for tier in tiers]


PARTICLES = frozenset("""
about across after along apart around aside at away back by down for forth
in into off on out over past round through together under up upon with
""".split())
_NAME_MARK_RE = re.compile(r"人名|男子名|女子名|男名|女名|姓氏|地名")
_PLACE_NOTE_RE = re.compile(r"城市名|公司|[（(][^）)]*(?:郡|州|岛|城市|首府|港)[^）)]*[）)]")
_VOWEL_RE = re.compile(r"[aeiouyAEIOUY]")


def set_aside(tiers, counts, is_form):
    """The words each exam book on the ladder keeps for itself: no book
    below it may take them, so that with study de-duplication on the book
    keeps words of its own, up to SET_ASIDE_SHARE of its entries. The school
    books need none: their lists lie under every exam list.

    Going up the ladder, a book picks words of its tiers that no book below
    has picked, preferring in turn: words that are not an inflected form of
    another entry (`is_form`), words whose loss leaves each lower book
    enough words of its first tier to fill itself, earlier tiers, words in
    fewer lower books' first tiers, and less frequent words. It never picks
    a word that a lower book needs to reach its number of entries."""
    def lows(tier):
        return frozenset(r.word.lower() for r in tier)

    pools = {k: frozenset().union(*(lows(t) for t in tiers[k])) for k in LADDER}
    firsts = {k: lows(tiers[k][0]) for k in LADDER}
    spare = {k: len(pools[k]) - counts[k] for k in LADDER}
    first_spare = {k: len(firsts[k]) - counts[k] for k in LADDER}
    kept = {}
    picked_below = set()
    for i, key in enumerate(LADDER):
        lower = LADDER[:i]
        if key in SCHOOL_BOOKS:
            kept[key] = frozenset()
            continue
        candidates = []
        seen = set()
        for t, tier in enumerate(tiers[key]):
            for pos, rec in enumerate(tier):
                low = rec.word.lower()
                if low in picked_below or low in seen:
                    continue
                seen.add(low)
                in_firsts = [k for k in lower if low in firsts[k]]
                needed = any(first_spare[k] <= 0 for k in in_firsts)
                candidates.append((is_form(rec), needed, t, len(in_firsts), -pos, low))
        candidates.sort()
        want = counts[key] * SET_ASIDE_SHARE[0] // SET_ASIDE_SHARE[1]
        mine = set()
        for *_, low in candidates:
            if len(mine) == want:
                break
            holders = [k for k in lower if low in pools[k]]
            if any(spare[k] <= 0 for k in holders):
                continue
            for k in holders:
                spare[k] -= 1
            for k in lower:
                if low in firsts[k]:
                    first_spare[k] -= 1
            mine.add(low)
        kept[key] = frozenset(mine)
        picked_below |= mine
    return kept


class BookMaker:
    def __init__(self, records, wordnet):
        self.wn = wordnet
        # Inflected form -> its possible base forms, from ECDICT's exchange
        # column and WordNet's exception lists; a form may have several.
        self.bases_of = {}
        for rec in records:
            for code in EXCHANGE_FORM_CODES:
                form = rec.exchange.get(code)
                if form and form != rec.word:
                    self._add_base(form, rec.word)
        for form, bases in wordnet.exceptions():
            for base in bases:
                self._add_base(form.replace("_", " "), base.replace("_", " "))
        self.all_words = frozenset(r.word for r in records)
        self._by_phonetic = None
        # Frequent lower-case words that are not names ("sea", "council"; not
        # "george" 乔治（男子名）).
        self.common = frozenset(r.word for r in records if r.word.islower() and r.rank <= decency.COMMON_RANK
                                and not _NAME_MARK_RE.search(r.translation))
        seen = set()
        self.records = []
        for rec in records:
            if rec.word in seen or not has_translation(rec):
                continue
            seen.add(rec.word)
            self.records.append(rec)
        self.by_word = {r.word: r for r in self.records}
        self.by_lower = {}
        for r in _ranked(self.records):
            self.by_lower.setdefault(r.word.lower(), r)
        self.words = [r for r in self.records if is_single_word(r.word)]
        self.tagged = {}
        for r in self.words:
            for t in r.tags:
                self.tagged.setdefault(t, []).append(r)
        for t in self.tagged:
            self.tagged[t] = _ranked(self.tagged[t])

    def _add_base(self, form, base):
        if form == base:
            return
        bases = self.bases_of.setdefault(form, [])
        if base not in bases:
            bases.append(base)

    # ---- tiers -----------------------------------------------------------
    def tag(self, name, without=(), within=None):
        out = []
        for r in self.tagged.get(name, ()):
            if any(t in r.tags for t in without):
                continue
            if within is not None and not any(t in r.tags for t in within):
                continue
            out.append(r)
        return out

    def fill(self, key, count, tiers, exclude=frozenset(), first=frozenset(), fresh=None, late=None):
        """Takes words until the book holds `count`: the words in `first`;
        then tier by tier, most frequent first, with the words for which
        `fresh` holds before the others of the same tier; the words for which
        `late` holds come only after every tier. Going tier by tier keeps a
        book's own list in front of the broader lists it falls back on."""
        chosen = []
        taken = set()

        def take(rec):
            low = rec.word.lower()
            if low in taken or low in exclude:
                return False
            taken.add(low)
            chosen.append(rec)
            return len(chosen) == count

        for tier in tiers:
            for rec in tier:
                if rec.word.lower() in first and take(rec):
                    return chosen
        for tier in tiers:
            for step in (fresh, None):
                for rec in tier:
                    if late is not None and late(rec):
                        continue
                    if (step is None or step(rec)) and take(rec):
                        return chosen
        if late is not None:
            for tier in tiers:
                for rec in tier:
                    if take(rec):
                        return chosen
        raise SystemExit("book %s: only %d of %d entries found" % (key, len(chosen), count))

    # ---- the books -------------------------------------------------------
    def ladder_tiers(self):
        """The tiers of each book on the level ladder."""
        T = self.tag
        basic = ("zk", "gk", "cet4")
        academic = ("toefl", "gre", "ielts")
        return {
            "primary_school": [
                [r for r in T("zk") if r.oxford and r.word.islower()],
                [r for r in T("zk") if r.word.islower()], T("zk")],
            "middle_school": [T("zk"), T("gk"), T("cet4")],
            "high_school": [T("gk"), T("cet4"), T("cet6")],
            "CET4_3": [T("cet4", without=("zk",)), T("cet4"), T("cet6")],
            "CET6_3": [T("cet6", without=("cet4",)), T("ky", without=basic),
                       T("ielts", without=basic), T("toefl", without=basic)],
            "KaoYan_2": [T("ky"), T("cet6")],
            "TOEFL_2": [T("toefl"), T("ielts"), T("gre"), T("cet6"), T("ky")],
            "IELTS_2": [T("ielts"), T("toefl"), T("cet6")],
            # SAT: the advanced (TOEFL/GRE) words that no school or CET4 list
            # has, most frequent first, then the rest of the GRE list.
            "SAT_2": [
                _ranked(set(T("toefl", without=basic)) | set(T("gre", without=basic))),
                T("gre")],
            "GRE_2": [T("gre"), T("toefl", without=basic), T("toefl")],
            # GMAT: advanced words that the graduate-entrance lists (ky, cet6)
            # share with TOEFL/GRE/IELTS, beyond school and CET4 level; then
            # the other TOEFL and GRE words beyond that level.
            "GMAT_2": [
                _ranked(set(T("ky", without=basic, within=academic)) |
                        set(T("cet6", without=basic, within=academic))),
                T("toefl", without=basic), T("gre", without=basic)],
        }

    def make_all(self):
        counts = {key: n for key, _, n in CATALOGUE}
        books = {}
        tiers = {key: _fit(t) for key, t in self.ladder_tiers().items()}
        kept = set_aside(tiers, counts, self.is_form_of_other)
        below = set()
        for i, key in enumerate(LADDER):
            above = set()
            for higher in LADDER[i + 1:]:
                above |= kept[higher]
            # The exam lists also tag forms without a corpus frequency, most
            # of them plurals ("areas"); they come after every tier, so that
            # running out of a list's own words does not fill a book with them.
            books[key] = self.fill(
                key, counts[key], tiers[key], exclude=above, first=kept[key],
                fresh=lambda r: r.word.lower() not in below, late=lambda r: r.rank >= INF_RANK)
            below.update(r.word.lower() for r in books[key])
        books["proper_nouns"] = self.fill("proper_nouns", counts["proper_nouns"],
                                          self._with_chinese(_fit(self.proper_noun_tiers())))
        books["all_slang"] = self.fill("all_slang", counts["all_slang"],
                                       self._with_chinese(cleaning.slang_fit(self.slang_tiers(), self.records)))
        used = set()
        for recs in books.values():
            used.update(r.word.lower() for r in recs)
        books["common_supplement"] = self.fill(
            "common_supplement", counts["common_supplement"],
            _fit([self.common_words()]), exclude=used)
        return books

    def is_form_of_other(self, rec):
        """An inflected form: marked so in ECDICT, listed as a form of another
        entry (ECDICT exchange forms, WordNet exceptions), a clitic, or a
        plural, -ing/-ed or -ier/-iest form whose stem is an entry of its
        own. Plurals in -ies are not stemmed: many are words of their own
        ("jammies", "tennies")."""
        if rec.is_inflection():
            return True
        if any(b != rec.word and b in self.by_word for b in self.bases_of.get(rec.word, ())):
            return True
        w = rec.word
        if w in CLITICS:
            return True
        if w.endswith("s") and not w.endswith("ss"):
            for stem in (w[:-1], w[:-2] if w.endswith("es") else None):
                if stem and stem in self.by_word:
                    return True
        for suffix in ("ing", "ed"):
            stem = w[:-len(suffix)]
            if w.endswith(suffix) and len(stem) >= 3:
                cands = [stem, stem + "e"]
                if len(stem) > 3 and stem[-1] == stem[-2]:
                    cands.append(stem[:-1])
                if any(c in self.by_word for c in cands):
                    return True
        return self._is_comparison(rec)

    def _is_comparison(self, rec):
        """An -ier/-iest form of an adjective in -y ("crappier"). Both sides
        must have an adjective or adverb meaning, so that nouns such as
        "carrier" or "amplifier" stay words. Other -er/-est endings are too
        often part of the word ("after", "modest") to be taken this way."""
        m = _COMPARISON_RE.fullmatch(rec.word)
        if not m:
            return False
        base = self.by_word.get(m.group(1) + "y")
        return base is not None and _has_modifier_meaning(rec) and _has_modifier_meaning(base)

    def is_name(self, rec):
        """A lower-case spelling of a name: ECDICT also has the capitalised
        entry, or the meaning is a personal or place name."""
        if rec.word[:1].upper() + rec.word[1:] in self.all_words:
            return True
        if any(_NAME_MARK_RE.search(t) or _PLACE_NOTE_RE.search(t)
               for _, t in parse_translation(rec)):
            return True
        # WordNet spells every sense of it with a capital letter.
        spellings = []
        for pos in ("n", "v", "adj", "adv"):
            for syn in self.wn.senses(rec.word, pos):
                spellings.extend(w for w in syn.words if w.lower() == rec.word.lower())
        return bool(spellings) and all(w[:1].isupper() for w in spellings)

    def _with_chinese(self, tiers):
        """`tiers` without the words none of whose lines holds Chinese once
        its labels and pointers are read ("heano" (pl. heanos) [英俚]
        =beanfeast where the row pointed to has none, "ball-busting"
        [美国俚语]); later words take their places."""
        def record_of(word):
            return self.by_word.get(word) or self.by_lower.get(word.lower())
        return [[r for r in tier if main_lines(r, record_of)] for tier in tiers]

    def proper_noun_tiers(self):
        caps = []
        for r in self.records:
            if not _PROPER_RE.fullmatch(r.word) or len(r.word) < 3:
                continue
            if not any(c.islower() for c in r.word) or not _VOWEL_RE.search(r.word):
                continue
            if r.word.endswith(".") or r.is_inflection():
                continue
            trans = parse_translation(r)
            if trans and trans[0][0] == "abbr":
                continue
            if all(not pos and begins_in_english(t, self.common) for pos, t in trans) \
                    or self._homophone_glosses(r, trans):
                continue
            caps.append(r)
        known = [r for r in caps if r.rank < 10 ** 9]
        rest = [r for r in caps if r.rank >= 10 ** 9 and " " not in r.word and r.tags]
        return [_ranked(known), _ranked(rest)]

    def _homophone_glosses(self, rec, trans):
        """Whether a name carries the meanings of a lower-case word said
        alike ("Hardie" with those of "hardy": 难的, 艰苦的, 勇敢的): no noun
        line, and most of its meanings are that word's."""
        if not rec.phonetic or any(pos in ("n", "") for pos, _ in trans):
            return False
        if self._by_phonetic is None:
            self._by_phonetic = {}
            for r in self.records:
                if r.word.islower() and r.phonetic:
                    self._by_phonetic.setdefault(r.phonetic, []).append(r)
        mine = decency.meanings([t for _, t in trans])
        for other in self._by_phonetic.get(rec.phonetic, ()):
            if other.word != rec.word.lower() and \
                    len(mine & decency.meanings([t for _, t in parse_translation(other)])) * 3 >= len(mine) * 2:
                return True
        return False

    def slang_tiers(self):
        marked = []
        for r in self.records:
            if not (is_single_word(r.word) or is_phrase(r.word)) or r.word[0].isupper():
                continue
            if not is_slang_marked(r) or self.is_form_of_other(r):
                continue
            trans = parse_translation(r)
            if trans and _NAME_MARK_RE.search(trans[0][1]):
                continue  # a personal or place name with a slang side meaning
            marked.append(r)
        from wordnet_source import USAGE_DOMAIN_SLANG, USAGE_DOMAIN_COLLOQUIAL
        domain = []
        for lemma in sorted(set(self.wn.domain_members(USAGE_DOMAIN_SLANG + USAGE_DOMAIN_COLLOQUIAL))):
            rec = self.by_word.get(lemma) or self.by_lower.get(lemma.lower())
            if rec is not None and not self.is_form_of_other(rec):
                domain.append(rec)
        # Idioms and phrasal verbs: WordNet's multi-word verbs, adverbs and
        # adjectives that ECDICT translates, most often tagged in the WordNet
        # corpus first; untagged ones only when they are verb + particle.
        tagged, particle, other = [], [], []
        for pos in ("v", "adv", "adj"):
            for key in self.wn.lemmas(pos):
                if "_" not in key:
                    continue
                rec = self.by_word.get(key.replace("_", " "))
                if rec is None or not is_phrase(rec.word):
                    continue
                count = self.wn.tagged_count(rec.word, pos)
                item = (-count, rec.sort_key(), rec)
                parts = rec.word.split(" ")
                if count > 0:
                    tagged.append(item)
                elif pos == "v" and len(parts) == 2 and parts[1] in PARTICLES:
                    particle.append(item)
                else:
                    other.append(item)
        idioms = [[x[2] for x in sorted(t, key=lambda x: (x[0], x[1]))]
                  for t in (tagged, particle, other)]
        known = [r for r in marked if r.rank < 10 ** 9]
        rare = [r for r in marked if r.rank >= 10 ** 9]
        # Slurs, obscenities and words the source marks derogatory, crude or
        # taboo are left out; the next slang words take their places.
        tiers = [_ranked(known), _ranked(domain), idioms[0], _ranked(rare), idioms[1], idioms[2]]
        return [[r for r in tier if not is_unfit_as_slang(r.word, r.translation, r.definition)
                 and decency.slang_ok(r, [t for _, t in parse_translation(r)])]
                for tier in tiers]

    def common_words(self):
        out = []
        for r in self.words:
            if not r.word.islower() or len(r.word) < 2 or r.rank >= 10 ** 9:
                continue
            if self.is_form_of_other(r) or self.is_name(r):
                continue
            # Only words with a labelled meaning (not bare web or domain lines).
            if not any(p and p != "abbr" for p, _ in parse_translation(r)):
                continue
            out.append(r)
        return _ranked(out)
