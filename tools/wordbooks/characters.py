"""The Chinese of the books in the mainland's standard forms: Taiwan terms
put in the mainland's words, variant characters and words in their standard
ones, and meanings written with a character a learner's dictionary has no
use for left out.

A character outside GB2312 (whose two levels stand in for the two levels of
the Table of General Standard Chinese Characters) is in no everyday word:
ECDICT has such characters as one-character meanings out of old glossaries
("shake" 握手，搹; "full" 充满，牣; "hold tight" 揪；撴). A meaning holding one
is left out, unless the character is on the reviewed list of those the
standard table keeps for a word a learner may meet (瞭望, 啰嗦, 潟湖, 朱鹮);
a few obsolete characters GB2312 has are left out the same way (贳, "to
hire").
"""

import re

import cleaning

# Taiwan terms and the mainland's words for them, each found by running the
# books' Chinese through Debian's OpenCC (simplified → traditional →
# tw2sp, the Taiwan phrase table) and kept only where the Taiwan form is no
# mainland word (OpenCC's table also maps 执行, 程序, 复制 ... which are).
TAIWAN_TERMS = (
    ("全球资讯网", "万维网"),     # the World Wide Web
    ("镭射", "激光"),             # laser: 镭射唱片 is 激光唱片
    ("雷射", "激光"),
    ("永续性", "可持续性"),       # sustainability
    ("乔治亚州", "佐治亚州"),     # the American state
    ("乔治亚人", "格鲁吉亚人"),   # the people of the Caucasian republic
    ("计程汽车", "出租汽车"),     # a taxi
    ("脚踏车", "自行车"),         # a bicycle
)

# Variant characters and the standard ones that replace them.
VARIANTS = (
    ("叡", "睿"),   # 叡智 is 睿智
    ("砲制", "炮制"),   # concoct: 根据…炮制
)

# Words written in a variant form and the form the first list of variant
# words (第一批异形词整理表) recommends.
VARIANT_WORDS = (
    ("钮扣", "纽扣"),
    ("笔划", "笔画"),
    ("车箱", "车厢"),
    ("刻划...的", "刻画...的"),   # depict (刻划 stays for scratching a mark: "score")
    ("刻划/描述", "刻画/描述"),
    ("摹仿", "模仿"),
    ("玩艺儿", "玩意儿"),
    ("小题大作", "小题大做"),
    ("训戒", "训诫"),
    ("鱼网", "渔网"),
    ("照像", "照相"),
    ("支解", "肢解"),
)

# Characters outside GB2312 that the standard table keeps, for the words
# the books use them in.
KEPT_OUTSIDE_GB2312 = frozenset(
    "瞭"   # 瞭望
    "啰"   # 啰嗦
    "蹚"   # 蹚水
    "潟"   # 潟湖
    "鹮"   # 朱鹮, 神鹮 (the ibis)
    "鹀"   # 芦鹀 (the reed bunting)
    "莙荙"  # 莙荙菜 (chard)
    "䴙䴘"  # the grebe
)

# Obsolete characters GB2312 has, left out as the rare ones are.
OBSOLETE = frozenset("贳")

_MEANING_SPLIT_RE = re.compile(r"(\s*[,，；;]\s*)")
_HAN_RE = re.compile(r"[\u4e00-\u9fff\u3400-\u4dbf]")


def _rare(ch):
    if ch in OBSOLETE:
        return True
    if ch in KEPT_OUTSIDE_GB2312 or not _HAN_RE.match(ch):
        return False
    try:
        ch.encode("gb2312")
    except UnicodeEncodeError:
        return True
    return False


def rare_characters(text, traditional=frozenset()):
    """The characters of `text` the rule above leaves out, in order, less
    those of `traditional` (OpenCC simplifies them later)."""
    return [ch for ch in text if ch not in traditional and _rare(ch)]


def without_rare_meanings(text, traditional=frozenset()):
    """`text` without its meanings that hold a rare character (a meaning is
    what stands between commas or semicolons); the separator before a left
    out meaning goes with it, or the one after it for the first."""
    if not rare_characters(text, traditional):
        return text
    parts = _MEANING_SPLIT_RE.split(text)
    kept = []   # (separator before, meaning)
    for n in range(0, len(parts), 2):
        meaning = parts[n]
        if rare_characters(meaning, traditional):
            continue
        kept.append((parts[n - 1] if n else "", meaning))
    if not kept:
        return ""
    return kept[0][1] + "".join(sep + meaning for sep, meaning in kept[1:])


def standard_chinese(text):
    """`text` with the Taiwan terms, variant characters and variant words
    put in standard forms and the meanings holding a rare character left out."""
    for wrong, right in TAIWAN_TERMS + VARIANTS + VARIANT_WORDS:
        if wrong in text:
            text = text.replace(wrong, right)
    return without_rare_meanings(text)


def correct_records(records):
    """Puts the variant characters of ECDICT's translations in their
    standard forms and leaves out of them the meanings holding a rare
    character, and a line left with none, before any entry is built: a word
    left without Chinese is not taken into a book, and a related word or
    phrase without it is not shown. A traditional character ("週围",
    "採取") is no rare one where OpenCC puts it in a common simplified form
    when the entries are built."""
    outside = sorted({ch for rec in records if rec.translation for ch in rec.translation if _rare(ch)})
    simplifier = cleaning.Simplifier()
    simplifier.prepare(outside)
    traditional = frozenset(ch for ch in outside
                            if simplifier.simplify(ch) != ch and not rare_characters(simplifier.simplify(ch)))
    for rec in records:
        text = rec.translation
        if not text:
            continue
        # (a variant character before its meaning is taken for a rare one;
        # the Taiwan terms are put right in the entries, where a meaning
        # they repeat is left out: "自行车, 脚踏车")
        for wrong, right in VARIANTS:
            if wrong in text:
                text = rec.translation = text.replace(wrong, right)
        if not rare_characters(text, traditional):
            continue
        lines = []
        for line in text.split("\\n"):
            label = re.match(r"^\s*(?:[a-z]+\.\s*|\[[^\]]*\]\s*)?", line).group(0)
            kept = without_rare_meanings(line[len(label):], traditional)
            if kept.strip():
                lines.append(label + kept)
        rec.translation = "\\n".join(lines)
