"""Affix tables of the roots generator, written for this project: the
prefixes and suffixes a breakdown may use, each with a short Chinese gloss.

A prefix is listed in every form a word shows it in, so that a breakdown
writes the prefix as the word spells it ("im-" in "impress", "col-" in
"collect", "ac-" in "accept"); the assimilated forms carry the gloss of their
base prefix. Suffixes are listed in their dictionary form ("-ate", "-ion");
spelling.py joins them to the word with the usual spelling changes.
"""

# Prefix form -> gloss. The forms of one base prefix sit on one line.
PREFIXES = {
    "a": "向", "ab": "离开", "abs": "离开",
    "ad": "向", "ac": "向", "af": "向", "ag": "向", "al": "向", "an": "向",
    "ap": "向", "ar": "向", "as": "向", "at": "向",
    "ambi": "两", "amphi": "两", "ana": "向上", "ante": "在前", "anti": "反对",
    "apo": "离开", "arch": "首要", "auto": "自己",
    "be": "使", "bene": "好", "bi": "二", "by": "旁",
    "cata": "向下", "circum": "环绕",
    "co": "共同", "com": "共同", "con": "共同", "col": "共同", "cor": "共同",
    "contra": "相反", "contro": "相反", "counter": "相反",
    "de": "向下", "deca": "十", "demi": "半", "dia": "穿过", "dis": "分开；相反",
    "dif": "分开；相反", "di": "分开；相反", "dys": "坏",
    "e": "出", "ex": "出", "ef": "出", "ec": "出",
    "en": "使", "em": "使", "epi": "在上", "eu": "好",
    "extra": "之外", "extro": "向外",
    "fore": "在前",
    "hemi": "半", "hetero": "异", "homo": "同", "hyper": "超过", "hypo": "在下",
    "in": "向内", "im": "向内", "il": "向内", "ir": "向内", "i": "不",
    "inter": "之间", "intro": "向内", "intra": "在内",
    "macro": "大", "mal": "坏", "male": "坏", "meta": "变化", "micro": "微小",
    "mis": "错误", "mono": "单一", "multi": "多",
    "neo": "新", "non": "非",
    "ob": "反对", "oc": "反对", "of": "反对", "op": "反对", "o": "反对",
    "omni": "全部", "out": "超出", "over": "过度",
    "pan": "全部", "para": "旁", "pen": "几乎", "per": "贯穿", "peri": "周围",
    "poly": "多", "post": "在后", "pre": "预先", "preter": "超过", "pro": "向前",
    "pseudo": "假", "quadri": "四",
    "re": "回", "red": "回", "retro": "向后",
    "se": "分离", "semi": "半",
    "sub": "在下", "suc": "在下", "suf": "在下", "sug": "在下", "sup": "在下",
    "sur": "超过", "sus": "在下", "su": "在下",
    "super": "超过", "supra": "超过",
    "syn": "共同", "sym": "共同", "syl": "共同", "sy": "共同",
    "tele": "远", "trans": "穿过", "tra": "穿过", "tri": "三",
    "ultra": "超", "un": "不", "under": "在下", "uni": "单一", "up": "向上",
    "vice": "副",
}

# Prefix forms with a negating and another sense: (other sense, negating
# sense). The negating one is taken when one of the word's meanings is
# negative. an- is the Greek "without" before a vowel (anarchy, anomaly,
# anonymous) and assimilated ad- before n (annotate, announce); see
# prefix_gloss in splitter.py.
TWO_SENSE_PREFIXES = {
    "in": ("向内", "不"), "im": ("向内", "不"),
    "il": ("向内", "不"), "ir": ("向内", "不"),
    "dis": ("分开；相反", "不"), "dif": ("分开；相反", "不"), "di": ("分开；相反", "不"),
    "a": ("向", "无"),
}

# The superlative -est and the plural -s/-es are not here: no head word of the
# dictionary is a superlative or a plural, and the letters that look like them
# belong to the stem (domestic, tempest, cosmos, thermos). Words like those
# get their breakdown by hand in reviewed.py or are left out.

# Suffix -> gloss.
SUFFIXES = {
    # nouns
    "ion": "名词后缀", "tion": "名词后缀", "ation": "名词后缀", "ition": "名词后缀",
    "ment": "名词后缀", "ure": "名词后缀", "ture": "名词后缀",
    "ity": "名词：性质", "ty": "名词：性质", "ness": "名词：性质", "cy": "名词：性质",
    "ance": "名词后缀", "ancy": "名词后缀", "ence": "名词后缀", "ency": "名词后缀",
    "age": "名词后缀", "al": "形容词后缀", "ism": "主义", "dom": "领域",
    "hood": "身份", "ship": "身份", "th": "名词后缀", "tude": "名词：状态",
    "y": "名词后缀", "ery": "名词：场所", "ory": "名词：场所", "ary": "名词/形容词后缀",
    "ium": "名词后缀", "um": "名词后缀", "us": "名词后缀", "ia": "名词后缀",
    "ics": "学科", "logy": "学科", "graphy": "学科", "nomy": "学科",
    "sis": "名词后缀", "ice": "名词后缀", "ade": "名词后缀", "mony": "名词后缀", "imony": "名词后缀",
    "orium": "名词：场所", "arium": "名词：场所", "iation": "名词后缀", "iage": "名词后缀",
    "itude": "名词：状态", "ius": "名词后缀", "is": "名词后缀",
    "ient": "形容词/名词后缀", "iant": "形容词/名词后缀", "iate": "动词后缀",
    "iable": "能……的", "ior": "比较级",
    "ula": "小", "ular": "形容词后缀", "ix": "名词后缀", "oid": "像……的",
    "etic": "形容词后缀", "atic": "形容词后缀", "ician": "表示人", "ette": "小", "let": "小", "cule": "小", "ule": "小",
    # people and things
    "er": "表示人或物", "or": "表示人或物", "ar": "形容词/名词后缀", "ator": "表示人或物",
    "ist": "表示人", "ee": "受动者", "eer": "表示人", "ess": "女性",
    "ant": "形容词/名词后缀", "ent": "形容词/名词后缀", "ian": "表示人", "an": "形容词/名词后缀",
    "ite": "表示人", "ive": "形容词后缀", "ic": "形容词后缀",
    # adjectives
    "able": "能……的", "ible": "能……的", "ful": "充满", "less": "无",
    "ous": "形容词后缀", "ious": "形容词后缀", "uous": "形容词后缀", "eous": "形容词后缀",
    "ial": "形容词后缀", "ual": "形容词后缀", "ical": "形容词后缀",
    "ile": "形容词后缀", "ine": "形容词后缀", "ish": "形容词后缀",
    "ative": "形容词后缀", "atory": "形容词后缀", "some": "形容词后缀",
    "ed": "形容词/过去分词", "ing": "形容词/动名词", "like": "像……的",
    "id": "形容词后缀", "ose": "形容词后缀",
    # verbs
    "ize": "动词：使……化", "ise": "动词后缀", "fy": "动词：使", "ify": "动词：使",
    "ate": "动词后缀", "en": "形容词/动词后缀",
    # adverbs
    "ly": "副词后缀", "ward": "方向", "wise": "方式",
}

# Endings whose sense follows the word they make. The gloss above is the
# default; here, per ending, the gloss for the word class of the meaning the
# dictionary shows ("adj", "n", "v", "adv"), "person" for a noun naming a
# person, and "inner" for the ending inside a word, before another suffix
# (where it makes the stem, not the word: the -it- of posit-ive, the -or- of
# clamor-ous). An ending never reads as a person or a plural in an adjective,
# a verb or a thing.
SUFFIX_SENSES = {
    "ite": {"adj": "形容词后缀", "n": "名词后缀", "v": "动词后缀", "person": "表示人",
            "inner": "过去分词词尾"},
    "or": {"adj": "比较级", "n": "名词后缀", "thing": "表示物", "person": "表示人",
           "inner": "名词：状态"},
    "ator": {"n": "名词后缀", "thing": "表示物", "person": "表示人"},
    "er": {"adj": "形容词后缀", "n": "名词后缀", "thing": "表示物", "person": "表示人",
           "v": "动词后缀", "inner": "名词后缀"},
    "ist": {"adj": "形容词后缀"},
    "ian": {"adj": "形容词后缀", "n": "名词后缀"},
    "an": {"adj": "形容词后缀", "n": "名词后缀", "person": "表示人"},
    "ant": {"adj": "形容词后缀", "n": "名词后缀", "person": "表示人"},
    "ent": {"adj": "形容词后缀", "n": "名词后缀", "person": "表示人"},
    "iant": {"adj": "形容词后缀", "n": "名词后缀", "person": "表示人"},
    "ient": {"adj": "形容词后缀", "n": "名词后缀", "person": "表示人"},
    "ar": {"adj": "形容词后缀", "n": "名词后缀", "person": "表示人"},
    "ary": {"adj": "形容词后缀", "n": "名词后缀", "person": "表示人"},
    "ate": {"adj": "形容词后缀", "n": "名词后缀", "person": "表示人", "v": "动词后缀"},
    "al": {"n": "名词后缀", "person": "表示人"},
    "ive": {"n": "名词后缀", "person": "表示人"},
    "ic": {"n": "名词后缀", "person": "表示人"},
    "ical": {"n": "名词后缀"},
    "ine": {"n": "名词后缀", "person": "表示人"},
    "ile": {"n": "名词后缀"},
    "ish": {"v": "动词后缀"},
    "id": {"n": "名词后缀"},
    "y": {"adj": "形容词后缀"},
    "ory": {"adj": "形容词后缀", "n": "名词后缀", "place": "名词：场所"},
    "ery": {"n": "名词后缀", "place": "名词：场所"},
    "ly": {"adj": "形容词后缀"},
    "en": {"adj": "形容词后缀", "v": "动词后缀"},
}

# How a Chinese noun that names a person ends (学者, 工人, 演员, 专家,
# 教师, 战士, 选手, 商, 官, 信徒, 工匠, 居民, 顾客, 盟友, 医生, 部长,
# 经理, 主管, 观众 ...).
PERSON_ENDINGS = tuple("者人员家师士手商官徒匠工民客友敌夫妇女生长理管众")
# How a Chinese noun that names a place ends.
PLACE_ENDINGS = tuple("室所场厂院馆库地店房")
# How a Chinese noun that names a made thing ends (监视器, 发动机, 测量仪).
THING_ENDINGS = tuple("器机仪计剂物品刀堆")
