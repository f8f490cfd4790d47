"""Which related words a card shows, and with which gloss.

WordNet ties words by derivation sense by sense, and ECDICT glosses each word
by its own most common senses. Joined blindly, a word spelled like a
derivative of another sense comes in with that other word's meanings: "butt"
(to strike with the head) has "butter" as the one who butts, shown as 奶油;
"let" (to lease) has "letter" as the one who lets, shown as 信, 字母. An
agent noun may carry its stem's own meaning ("murmurer" 低语), a noun of
quality an adverb's ("extraordinariness" 格外), a plural a term of a field
("temporaries" 临时变量). The rules here keep a related word only where its
gloss is of the head word's family.
"""

import re

from cleaning import meanings
from wordnet_source import lookup_key

# Characters that carry no meaning of their own in a gloss: endings, the
# grammatical words and the most general nouns (性, 物, 人), which any two
# glosses may share.
_GENERAL_CHARS = frozenset("的地得使之者了被把一人性化物家员子等可有不是为于以与和或及其所在中上下大小")
_NOTE_RE = re.compile(r"[(（][^()（）]*[)）]")


def _han(text):
    return {ch for ch in _NOTE_RE.sub("", text) if "\u4e00" <= ch <= "\u9fff"} - _GENERAL_CHARS


def in_family(meaning, head_lines):
    """Whether a meaning shares a character of meaning with the head word's
    Chinese ("吞噬者" with 吞食, "出租人" with 出租; not "奶油" with 笑柄, 用头撞)."""
    head = set()
    for line in head_lines:
        head |= _han(line)
    return bool(_han(meaning) & head)


def main_link(wn, head, other):
    """Whether WordNet derives `other` from a sense of `head` into a sense
    of `other` that is its first or one its texts use (cntlist.rev):
    "employ" (hire) to "employment" (the act of giving someone a job), not
    "butt" (to strike with the head) to "butter" (a fighter who butts,
    never tagged) nor "let" (to lease) to "letter" (one who lets)."""
    other_key = lookup_key(other)
    for _, target, word in wn.derivation_links(head):
        if lookup_key(word) != other_key:
            continue
        offsets = [s.offset for s in wn.senses(other, target.pos)]
        if offsets[:1] == [target.offset] or wn.sense_count(other, target) > 0:
            return True
    return False


def shared_start(a, b):
    """How many letters two words share from their start."""
    a = a.lower().replace(" ", "").replace("-", "")
    b = b.lower().replace(" ", "").replace("-", "")
    n = 0
    while n < min(len(a), len(b)) and a[n] == b[n]:
        n += 1
    return n


def agent_spelling(head, other):
    """Whether `other` is spelled as the one who does what `head` says
    ("butter" of "butt", "letter" of "let", "sewer" of "sew")."""
    h, o = head.lower(), other.lower()
    return o in {h + "er", h + "r", h + "or", h + h[-1:] + "er", h + "ers", h + "rs", h + h[-1:] + "ers"}


def derivative_gloss(wn, head, other, head_lines, gloss):
    """The gloss a word WordNet derives from `head` shows, where one of its
    meanings is of the head word's family ("die", "death" 死亡); or where the
    two are spelled alike from their start, and a word spelled as an agent
    noun of the head is one in the sense WordNet links ("employer", not
    "butter" 奶油 of "butt", "letter" 信 of "let"). None otherwise ("augury"
    预兆 of "inaugurate")."""
    if any(in_family(m, head_lines) for m in meanings(gloss)):
        return gloss
    if shared_start(head, other) >= 3 and (not agent_spelling(head, other) or main_link(wn, head, other)):
        return gloss
    return None


# ---- glosses of another word or class ----------------------------------------

# Endings of a Chinese noun for one who does a thing, or a thing that does it.
_AGENT_CHARS = frozenset("者人家员手师工商匠士生徒官兵汉鬼迷器机具仪表计剂装置物")
_AGENT_RE = re.compile(r"(?:er|ers|or|ors|ist|ists)$")
_QUALITY_RE = re.compile(r"(?:ness|ity|ities)$")


def _bare(meaning):
    return _NOTE_RE.sub("", re.sub(r"^(?:<[^>]*>|\[[^\]]*\]|〈[^〉]*〉)\s*", "", meaning)).strip()


def _head_meanings(head_lines):
    out = set()
    for line in head_lines:
        out.update(_bare(m) for m in meanings(line))
    return out


def agent_gloss(head, other, gloss, head_lines):
    """An agent noun of the head word ("murmurer", "bragger") shows no
    meaning that is the head word's own thing done rather than the one who
    does it ("murmurer" 低语, "bragger" 吹牛, "shadower" 阴影): those
    meanings go; None when none is left."""
    if not _AGENT_RE.search(other.lower()) or shared_start(head, other) < max(3, len(head) - 1):
        return gloss
    own = _head_meanings(head_lines)
    kept = [m for m in meanings(gloss) if not (_bare(m) in own and not (set(_bare(m)) & _AGENT_CHARS))]
    return "，".join(kept) if kept else None


def quality_gloss(other, gloss, classes):
    """A noun of quality ("bashfulness", "ghastliness") shows no meaning
    that ECDICT gives only adverbs, nor one made with 的 or 地 (忸怩的,
    死人般的); None when none is left."""
    if not _QUALITY_RE.search(other.lower()):
        return gloss
    kept = []
    for m in meanings(gloss):
        bare = _bare(m)
        if bare.endswith(("的", "地")) or classes.only(bare, "adv"):
            continue
        kept.append(m)
    return "，".join(kept) if kept else None


_STEM_NOTE_RE = re.compile(r"[(（]\s*([A-Za-z][A-Za-z'\- ]*?)\s*的(?:名词)?复数")
_LABELLED_RE = re.compile(r"^\s*(?:<[^>]*>|\[[^\]]*\]|〈[^〉]*〉)")


def plural_gloss(head, gloss, noun_lines, noun_first, shared_meaning):
    """A plural's gloss where it is the head word's own noun in that form.
    None where its note names another word spelled alike ("alphas" 透明（度）
    ( Alpha的复数形式 )), and for a word first of all of another class where
    none of its meanings is one of the head word's noun meanings or holds
    one, or its first meaning is labelled or shares no character with them
    (a term of a field or a slang word spelled alike: "temporaries" 临时变量
    of the adjective temporary, "reds" [俚]红胶丸; those of a noun that no
    rule tells apart are in LEFT_OUT: "primaries" 基元, "supers" 一种长雪茄烟)."""
    parts = meanings(gloss)
    if not parts or any(stem != head for stem in _STEM_NOTE_RE.findall(gloss)):
        return None
    if noun_first:
        return gloss
    if not noun_lines or _LABELLED_RE.match(parts[0]) or not in_family(parts[0], noun_lines):
        return None
    for m in parts:
        match = shared_meaning(_bare(m), noun_lines)
        if match is not None and match[0] != 1:
            return gloss
    return None


# Labels ECDICT leaves inside a related word's gloss: a word class
# ("link-v. 忘记", "vi. (把...)再分"), a register or a language ("<褒>", "[俚]",
# "〈罕〉", "[德语]", "[英国英语]").
_CLASS_LABEL_RE = re.compile(r"(?:(?<=^)|(?<=[，,；;\s]))\s*(?:link-v|vt|vi|v|n|adj|adv|a|ad|na|pl)\.\s*")
# ECDICT's note of the spelling a word is the same as ("(=algebraic)代数学的",
# "[=recumbent]横卧")
_SAME_AS_RE = re.compile(r"[(（\[]\s*[=＝][^()（）\[\]]*[)）\]]\s*")
_REGISTER_LABEL_RE = re.compile(r"<[^<>]{1,6}>|〈[^〈〉]{1,4}〉|\[(?:[^\[\]]{0,6}(?:语|英|美|俚|口|废|罕|古|方)[^\[\]]{0,4})\]")
_POINTER_RE = re.compile(r"^\s*(?:同?[“\"]?\s*=\s*|同[“\"])[A-Za-z]")
_HAN_RE = re.compile(r"[\u4e00-\u9fff]")
_SHORTHAND_RE = re.compile(r"(?<=[\u4e00-\u9fff])\[[\u4e00-\u9fff]{1,2}\](?=[\u4e00-\u9fff])")


def without_labels(gloss):
    """A gloss without word-class and register labels; None when what is
    left is no Chinese meaning ("[英国英语] = systemize", "〈罕〉同“duelist”")."""
    text = _REGISTER_LABEL_RE.sub("", _SAME_AS_RE.sub("", gloss))
    # ECDICT's shorthand for two readings, the first of them kept ("缺[贫]乏者")
    text = _SHORTHAND_RE.sub("", text)
    text = _CLASS_LABEL_RE.sub("", text).strip(" ，,；;")
    parts = [p for p in meanings(text) if _HAN_RE.search(p) and not _POINTER_RE.match(p)]
    return "，".join(parts) if parts else None


# Word classes of the related words ECDICT leaves without one: an inflected
# form's by its exchange code, a derivative's by WordNet.
FORM_CLASS = {"p": "v", "d": "v", "i": "v", "3": "v", "s": "n", "r": "adj", "t": "adj"}


# Related words that belong to another word and that no rule above tells
# apart, each read against WordNet's sense and ECDICT's gloss: (head word,
# related word).
LEFT_OUT = frozenset((
    # WordNet "the state of being subordinate"; ECDICT 下属 is a subordinate
    ("subordinate", "subordinateness"),
    # WordNet "the quality of being extraordinary"; ECDICT 格外 is the adverb
    # "especially" (extraordinarily)
    ("extraordinary", "extraordinariness"),
    # the plural of the mountain pass glossed 报表列数 (columns of a report)
    ("col", "cols"),
    # 基元，主翼羽，比较原色: a term of mathematics, a flight feather and a
    # garbled 原色 on the plural of the noun
    ("primary", "primaries"),
    # 一种长雪茄烟，条子棉平布: a cigar and a cloth on the plural of the noun
    ("super", "supers"),
    # GCIDE: from LL. hypothecare "to pledge", not from hypothesis
    ("hypothesis", "hypothecate"),
))
