"""Which of ECDICT's multi-word rows an entry offers as its phrases.

ECDICT lists many rows under a word that a learner does not study as a
phrase of it: subject-field terms ("malfunction routine [计] 错误检查程序"),
software messages ("because you have not provided a username"), names and
whole sentences ("Yesterday it rained all day", "Because It's Time
Network"), rows with a typing slip ("month aftermonth", "somehow w") and
rows whose Chinese no other source bears out ("white power 白色巨塔"). A
phrase is offered when WordNet knows it or ECDICT marks it as common
(Collins, Oxford, a corpus rank), or when it is the word with one particle
that WordNet's glosses use ("remind of", "proceed with"), the word repeated ("month after month") or a
pattern of the word with sb/sth ("remind sb of sth").
"""

import re

# Particles and prepositions that make a phrase of a word on their own.
PARTICLES = frozenset("""
about above across after against along among around as at away back before behind below beneath
beside between beyond by down for forth from in into of off on onto out over past round than through
throughout to toward towards under up upon with within without
""".split())

# The slots of a pattern ("remind sb of sth", "encourage sb to do sth").
PLACEHOLDERS = frozenset("sb sth sb's one one's oneself somebody something do doing".split())

# Words that are no typing slip although no dictionary row holds them alone.
_ONE_LETTER = frozenset(("a",))

# Rows whose Chinese says another thing than the phrase (reviewed by hand):
# "nowhere near" is far from, not 离...很近; "ever after" is from then on,
# not 自从; "white power" is no television series (白色巨塔); "wise to" is
# aware of, not 明智的; "fine art" is no skill brought to perfection (that is
# "down to a fine art"); a "rock group" plays rock music (not 岩石组); "lot on"
# is no phrase of "lot" (期待); "a couple" is two or a few, not only 一对夫妇;
# "trust for" is no phrase meaning 给. Found by teachers reading samples:
# tomato sauce is 番茄酱 (not 番茄汁), an insect repellent 驱虫剂 (not
# 杀虫剂), a social class 社会阶层 (not 社会地位), a pedestrian crossing
# 人行横道, a tea room 茶室 (not 茶水间), a peer group 同龄群体; the fragile
# fern is no bone disease; "sift through" is to examine closely; "turn
# of", "other from" and "other one" are no phrases; an ash tree is 白蜡树;
# the Tea Party row is a news sentence; "flood control" is no verb;
# "world wide" and "easy going" are one word each. More from later
# readings: an identity crisis is no 认同的转折点, a bench press no 台式压床,
# an organ stop 音栓 (not 调音器), a critical analysis 批判性分析, a navigation
# light no 灯塔, a liquor store no 酒店, a system error no 系统误差, a shoulder
# bone no 肱骨, a reference work 参考书, cartridge paper 图画纸, "rate of
# flow" no eye's 房水生成速度, "modern man" no 近人, "want to do" is to wish
# (not 必须做), "ramble on" and "thrive on" as ECDICT glosses them, a digital
# audiotape 数字录音带, "broken up" no 溃破, "catch out" no 使怀孕, "kick
# out" more than the ball; "suicide oneself", "peck with sb", "dial to",
# "oppose to", "engage oneself" and "want doing" (a grammar note) are no
# phrases; "victory garden" and "super heavyweight" carry a broken sentence;
# rock bits, axle bars and roof rats are trade terms; "grape vine" is one word.
WRONG_CHINESE = frozenset((
    "tomato sauce",
    "insect repellent",
    "social class",
    "pedestrian crossing",
    "tea room",
    "peer group",
    "fragile fern",
    "sift through",
    "turn of",
    "other from",
    "other one",
    "ash tree",
    "tea party",
    "flood control",
    "world wide",
    "easy going",
    "nowhere near",
    "ever after",
    "white power",
    "wise to",
    "fine art",
    "rock group",
    "lot on",
    "a couple",
    "trust for",
    "identity crisis",
    "bench press",
    "organ stop",
    "critical analysis",
    "navigation light",
    "liquor store",
    "system error",
    "domestic partner",
    "shoulder bone",
    "reference work",
    "cartridge paper",
    "rate of flow",
    "modern man",
    "want to do",
    "suicide oneself",
    "peck with sb",
    "dial to",
    "ramble on",
    "thrive on",
    "digital audiotape",
    "broken up",
    "broken down",
    "want doing",
    "victory garden",
    "super heavyweight",
    "catch out",
    "oppose to",
    "kick out",
    "rock bit",
    "axle bar",
    "engage oneself",
    "grape vine",
    "roof rat",
))

# A gloss that is a person's name ("well in" (Wellin)人名, "eat on" 伊顿（姓氏）;
# not "sick list" 病人名单).
_NAME_GLOSS_RE = re.compile(r"[)）]\s*人名|\[(?:人名|姓氏)\]|[(（]姓氏[)）]")


def names_someone(chinese):
    return bool(_NAME_GLOSS_RE.search(chinese))


MAX_WORDS = 4
_TOKEN_RE = re.compile(r"^[A-Za-z][A-Za-z'\-]*$")
_ACRONYM_RE = re.compile(r"[A-Z]{2,}")
_CHINESE_RE = re.compile(r"[\u4e00-\u9fff]")
_FIELD_RE = re.compile(r"^(?:[a-z]+\.\s*)?[\[【]")
_LATIN_RE = re.compile(r"[A-Za-z]{2,}")


# Characters that are grammar rather than meaning.
_FUNCTION_CHARS = frozenset("的地得使之者了被把一")


def characters(text):
    """The Chinese characters of a text that carry meaning."""
    return {ch for ch in text if "\u4e00" <= ch <= "\u9fff" and ch not in _FUNCTION_CHARS}


def known_word(token, is_word):
    """A word of a phrase that a dictionary holds (not a slip such as
    "aftermonth")."""
    low = token.lower()
    if len(low) == 1:
        return low in _ONE_LETTER
    if low.endswith("'s"):
        low = low[:-2]
    return is_word(low)


def fit(head, phrase, chinese, attested, is_word, in_use, no_verb=False):
    """Whether the row `phrase` (its first Chinese line `chinese`) is a
    phrase the entry `head` may offer. `attested` tells whether a source
    other than ECDICT's list bears the phrase out; `is_word` whether a
    single word is in ECDICT or WordNet; `in_use` whether WordNet's glosses
    use the word (in any form) with a particle; `no_verb` that WordNet
    knows the word as no verb or adjective ("along", "anything"), whose
    particle rows ("along of 因为") are no phrase of it."""
    if phrase.lower() in WRONG_CHINESE:
        return False
    if _FIELD_RE.match(chinese):
        return False  # a subject-field term ("[计] 故障分析", "na. 【植】软条青篱竹")
    if not _CHINESE_RE.search(chinese) or _ACRONYM_RE.search(chinese):
        return False  # no Chinese, or an acronym's expansion ("BITNET网")
    if head[:1].islower() and phrase[:1].isupper():
        return False  # a name or a sentence
    if head[:1].isupper() and phrase[:1].islower():
        return False  # a name written small ("mikhail gorbachev")
    tokens = phrase.split(" ")
    if any(not _TOKEN_RE.match(t) for t in tokens):
        return False  # "because of...", "ascend (to)"
    words = [t for t in tokens if t.lower() not in PLACEHOLDERS]
    if len(words) > MAX_WORDS:
        return False  # a sentence ("transfer using standard flow control")
    if not all(known_word(t, is_word) for t in words):
        return False
    if not all(known_word(t, is_word) for t in _LATIN_RE.findall(chinese)):
        return False  # a slip in an English word of the Chinese ("=dunk shet")
    if attested:
        return True
    rest = [t.lower() for t in tokens[len(head.split(" ")):]]
    head_low = head.lower()
    if len(rest) == 1 and rest[0] in PARTICLES:
        return not no_verb and in_use(head_low, rest[0])  # "weary of", not "kill down"
    if len(rest) == 2 and rest[0] in PARTICLES and rest[1] == head_low:
        return True  # "month after month", "day by day"
    return bool(rest) and any(t in PLACEHOLDERS for t in rest) and all(
        t in PLACEHOLDERS or t in PARTICLES for t in rest)
