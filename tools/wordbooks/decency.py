"""Keeping slurs, obscenities and crude sexual senses out of every field of
an entry: synonyms, English definitions, example sentences, phrases and
their Chinese, and related words. See the README ("Words left out").

Three things decide, each from the sources or a reviewed list:

- a WordNet synset is offensive when it points to one of the usage domains
  for ethnic slurs, disparagement, obscenity or profanity, or when its
  gloss calls itself so ("(ethnic slur)", "obscene terms for …", "vulgar
  slang for …", "disparaging term for …"), or names a sexual act or the
  genitals. Such a synset gives no synonym, definition or example to any
  word;
- an ECDICT line is unfit when its usage label marks it derogatory, crude,
  taboo or insulting (贬, 蔑, 粗, 鄙, 忌, 侮辱, 下流, 猥), when it is labelled
  slang and its meaning is sexual or names a people, or when it holds a
  crude Chinese word;
- the reviewed lists of unfit.py, matched as whole words in English text.
"""

import re

from unfit import SHIFTED_AS_SYNONYM, UNFIT, UNFIT_AS_SLANG, UNFIT_AS_SYNONYM

# WordNet 3.0's usage domains: ethnic slur, disparagement, obscenity
# (vulgarism), profanity.
OFFENSIVE_DOMAINS = frozenset(("06718862", "06717170", "07124340", "07128527"))
# Senses WordNet leaves without a usage mark that dictionaries call ethnic
# slurs, reviewed one by one: frog/Gaul "a person of French descent",
# Polack, squaw, limey.
UNMARKED_SLURS = frozenset(("09708648", "09727747", "10643400", "09703485"))

# A gloss that calls its sense offensive.
_GLOSS_MARK_RE = re.compile(
    r"\(ethnic slur\)|"
    r"\boffensive (?:term|terms|name|word|words|slang|and (?:disparaging|derogatory))\b|"
    r"\b(?:obscene|vulgar|derogatory|disparaging|insulting) (?:term|terms|name|word|words|slang|"
    r"expression|reference|remark)\b|"
    r"\((?:offensive|obscene|vulgar|derogatory|disparaging)\)|"
    r"\bnow considered offensive\b|\bobscene\b",
    re.IGNORECASE)
# A gloss that names a sexual act or the genitals.
_SEXUAL_GLOSS_RE = re.compile(
    r"\bgenital (?:area|organs)|\bmasturbat|\bfellatio|\bcunnilingus|\bsexual (?:pleasure|arousal)|"
    r"\bslang for (?:sex|sexual|fellatio|the penis)|\b(?:have|having) sexual intercourse|\bsexual activities\b|"
    r"\bpenis\b|\bvagina\b|\borgasm|\bejaculat",
    re.IGNORECASE)

# Usage labels of ECDICT's Chinese lines: [俚], <美俚>, [贬], (俚蔑) …
_LABEL_RE = re.compile(r"[\[<〈（(【‹]\s*([^\]>〉）)】›]{1,12}?)\s*[\]>〉）)】›]")
_UNFIT_LABEL_RE = re.compile(r"贬|蔑|粗|鄙|忌|侮辱|下流|猥")
# Chinese slurs: a people's name with the contemptuous 佬, 鬼 …
_SLUR_CN = r"(?:德国|美国|日本|英国|法国|意大利|爱尔兰|墨西哥|外国|洋)佬|黑鬼|鬼子|(?<!印度)支那|蛮子"
# What no meaning of a head word shows either: slurs, crude words, sexual acts.
_UNFIT_MEANING_RE = re.compile(_SLUR_CN + r"|狗娘|鸡巴|屌|肏|他妈的|(?<!称)性交(?![变流替错换叉])|手淫|口交|肛交|交媾|"
                               r"做爱")
# Chinese words no phrase or related word of a learner's book shows: crude
# words, sexual acts and parts, prostitution, and slurs ("德国佬").
_CRUDE_CN_RE = re.compile(
    r"狗娘|鸡巴|屌|肏|操你|他妈的|狗屁|屁眼|拉屎|婊子|贱人|王八蛋|狗崽子|娘们|"
    r"(?<!称)性交(?![变流替错换叉])|性行为|性器|生殖器|阴茎|(?<![林树])阴道|阴户|阴部|阴毛|睾丸|手淫|自慰|口交|"
    r"肛交|鸡奸|勃起|射精|做爱|交媾|淫|发生性关系|性反常|性变态|色情|黄色(?:影|片|电影|书|笑话|小说)|春药|避孕套|奶子|"
    r"动手动脚|猥亵|人妖|" + _SLUR_CN)
# A slang label on a meaning that names a people or a faith (the slang names
# of peoples are slurs).
_PEOPLE_CN_RE = re.compile(r"(?:黑|白|犹太|爱尔兰|意大利|波兰|德国|华|中国|日本|墨西哥|拉丁美洲|印第安|亚洲|"
                           r"阿拉伯|南方|北方|乡下)人|天主教徒|穆斯林|同性恋")

# Whole words of English text (letters, digits, apostrophes, hyphens).
_WORD_CHARS = "A-Za-z0-9'\\-"


def _phrase_re(words):
    alts = sorted({w.lower() for w in words}, key=lambda w: (-len(w), w))
    return re.compile(r"(?<![%s])(?:%s)(?![%s])" % (_WORD_CHARS, "|".join(re.escape(w) for w in alts),
                                                    _WORD_CHARS), re.IGNORECASE)


_UNFIT_TEXT_RE = _phrase_re(UNFIT)


def unfit_words_in(text):
    """The words of the reviewed list UNFIT that an English text holds."""
    return [m.group(0) for m in _UNFIT_TEXT_RE.finditer(text or "")]


def english_ok(text):
    """An English text (definition, example, phrase) fit to show: no word
    of the reviewed list, no gloss marking it offensive or sexual."""
    return not (_UNFIT_TEXT_RE.search(text) or _GLOSS_MARK_RE.search(text)
                or _SEXUAL_GLOSS_RE.search(text))


def _definition_part(gloss):
    """The gloss without its quoted examples."""
    return gloss.split('"', 1)[0].strip().rstrip(";").strip()


def offensive_synset(syn):
    """True when the synset points to an offensive usage domain as a whole,
    or its gloss marks it offensive or sexual, or it is one of the reviewed
    slurs WordNet does not mark."""
    if syn.offset in UNMARKED_SLURS:
        return True
    for sym, off, _, src, _ in syn.pointers:
        if sym == ";u" and off in OFFENSIVE_DOMAINS and not src:
            return True
    definition = _definition_part(syn.gloss)
    return bool(_GLOSS_MARK_RE.search(definition) or _SEXUAL_GLOSS_RE.search(definition)
                or _UNFIT_TEXT_RE.search(definition))


def offensive_members(syn):
    """1-based positions of the members that one of the offensive usage
    domains names on its own (WordNet's lexical pointers)."""
    return frozenset(src for sym, off, _, src, _ in syn.pointers
                     if sym == ";u" and off in OFFENSIVE_DOMAINS and src)


def chinese_ok(text):
    """A Chinese line fit to show with a phrase or a related word."""
    if _CRUDE_CN_RE.search(text):
        return False
    for label in _LABEL_RE.findall(text):
        if _UNFIT_LABEL_RE.search(label):
            return False
        if "俚" in label and _PEOPLE_CN_RE.search(text):
            return False
    return True


def meaning_ok(text):
    """One meaning of a head word's Chinese line fit to show ("德国佬" of
    "Hun" is not, "匈奴人" is)."""
    return not _UNFIT_MEANING_RE.search(text)


_MEANING_SPLIT_RE = re.compile(r"(\s*[,，；;]\s*)")


def clean_trans(lines):
    """A head word's Chinese lines, (pos, text) pairs, without the meanings
    that `meaning_ok` refuses; a line left without meaning goes."""
    out = []
    for pos, text in lines:
        if meaning_ok(text):
            out.append((pos, text))
            continue
        parts = _MEANING_SPLIT_RE.split(text)
        kept = []
        for i in range(0, len(parts), 2):
            if parts[i] and meaning_ok(parts[i]):
                kept.extend(([parts[i - 1]] if kept else []) + [parts[i]])
        if kept:
            out.append((pos, "".join(kept)))
    return out


_CROSS_REFERENCE_RE = re.compile(r"^\s*(?:[a-z]+\.\s*)?[=＝]\s*([A-Za-z][A-Za-z' \-]*[A-Za-z])")


def cross_reference(text):
    """The entry a Chinese line only points to ("＝easy make"), or None."""
    m = _CROSS_REFERENCE_RE.match(text)
    return m.group(1) if m else None


def slang_ok(rec, lines):
    """A word the slang book may take: none of its Chinese lines is unfit
    for a phrase, and its English names no sexual act."""
    return all(chinese_ok(text) for text in lines) and not _SEXUAL_GLOSS_RE.search(rec.definition)


# Words at least this frequent count as common (ECDICT's corpus ranks).
COMMON_RANK = 20000


def learner_words(records, books):
    """Lower-case words a synonym may be: the head words of the books other
    than the slang book and the names, and frequent words ECDICT translates
    and does not mark as slang."""
    from books import is_slang_marked
    from entries import has_translation
    out = set()
    for key, recs in books.items():
        if key in ("all_slang", "proper_nouns"):
            continue
        out.update(r.word.lower() for r in recs)
    for rec in records:
        if rec.rank <= COMMON_RANK and rec.word[:1].islower() and has_translation(rec) \
                and not is_slang_marked(rec):
            out.add(rec.word.lower())
    return out


_BRACKET_RE = re.compile(r"[(（\[<〈【‹][^)）\]>〉】›]*[)）\]>〉】›]")


def _meanings(lines):
    out = set()
    for text in lines:
        for part in re.split(r"[,，；;、]", _BRACKET_RE.sub("", text)):
            part = part.strip().strip(".。…").strip()
            if part:
                out.add(part)
    return out


def meanings(lines):
    """The meanings of Chinese lines, each without its notes in brackets."""
    return _meanings(lines)


def shares_meaning(lines, other_lines):
    """True when two words' Chinese lines share a meaning: the same one, or
    two characters in a row of one."""
    mine = _meanings(lines)
    theirs = _meanings(other_lines)
    if mine & theirs:
        return True
    return bool(_pairs(mine) & _pairs(theirs))


def shared_meaning(line, other_lines):
    """How `line` shares a meaning with another word's Chinese lines:
    (0, place) for the same meaning, (2, place) for one that holds the other
    ("银行", "银行业"), (1, place) for two characters in a row of one, the
    place being that of the first such meaning in `line`; None when they
    share none."""
    theirs = _meanings(other_lines)
    if not theirs:
        return None
    their_pairs = _pairs(theirs)
    parts = [p.strip().strip(".。…").strip() for p in re.split(r"[,，；;、]", _BRACKET_RE.sub("", line))]
    for i, part in enumerate(parts):
        if part and part in theirs:
            return (0, i)
    for i, part in enumerate(parts):
        if len(part) >= 2 and any(len(t) >= 2 and (part in t or t in part) for t in theirs):
            return (2, i)  # one holds the other ("银行" in "银行业")
    for i, part in enumerate(parts):
        if part and _pairs([part]) & their_pairs:
            return (1, i)
    return None


# Characters that make a pair of characters a grammatical ending rather
# than a meaning ("的人", "使成").
_FUNCTION_CHARS = frozenset("的地得使之者了被把一")


def _pairs(meanings):
    out = set()
    for m in meanings:
        for i in range(len(m) - 1):
            pair = m[i:i + 2]
            if not (set(pair) & _FUNCTION_CHARS) and all("\u4e00" <= ch <= "\u9fff" for ch in pair):
                out.add(pair)
    return out


class Decency:
    """The checks that need the whole of WordNet: which ECDICT definition
    lines repeat the gloss of an offensive synset."""

    def __init__(self, wordnet):
        self.offensive_glosses = set()
        for syn in wordnet.synsets.values():
            if offensive_synset(syn):
                self.offensive_glosses.add(_norm(_definition_part(syn.gloss)))

    def definition_ok(self, text):
        """An English definition line of ECDICT (a WordNet gloss) fit to show."""
        return english_ok(text) and _norm(_definition_part(text)) not in self.offensive_glosses

    @staticmethod
    def record_ok(rec, lines, whole=True):
        """An ECDICT entry fit to show as a phrase (`whole`: every line of it
        is checked) or as a related word (only the Chinese shown, `lines`):
        its head is on no reviewed list, the source marks it nowhere, and
        the lines hold no crude Chinese."""
        if rec.word.lower() in UNFIT or _UNFIT_TEXT_RE.search(rec.word):
            return False
        if whole and (any(_UNFIT_LABEL_RE.search(label) for label in _LABEL_RE.findall(rec.translation))
                      or _GLOSS_MARK_RE.search(rec.definition) or _SEXUAL_GLOSS_RE.search(rec.definition)):
            return False
        return all(chinese_ok(text) for text in lines)

    @staticmethod
    def synonym_word_ok(word):
        low = word.lower()
        return not (low in UNFIT or low in UNFIT_AS_SLANG or low in UNFIT_AS_SYNONYM or low in SHIFTED_AS_SYNONYM
                    or _UNFIT_TEXT_RE.search(word))


def _norm(text):
    return " ".join(text.lower().split())
