"""Misspellings in ECDICT's Chinese, corrected in every generated book.

Each pair is (wrong, right); a pair is applied wherever its wrong text
stands in a Chinese string of an entry (translations, phrases, related
words, synonym groups). Reviewed by hand: add a pair only when the wrong
text cannot be right in any entry; a text that is right in some words goes
in CONTEXT_CORRECTIONS with the context that tells them apart.
"""

import re

from cleaning import distinct_meanings

CORRECTIONS = (
    ("记录片", "纪录片"),   # a documentary film is 纪录片
    ("下栽", "下载"),
    ("挡案", "档案"),
    # Accounts are 账, not 帐 (a tent or curtain).
    ("帐户", "账户"),
    ("帐单", "账单"),
    ("帐号", "账号"),
    ("帐目", "账目"),
    ("帐簿", "账簿"),
    ("帐本", "账本"),
    ("记帐", "记账"),
    ("结帐", "结账"),
    ("查帐", "查账"),
    ("转帐", "转账"),
    ("付帐", "付账"),
    ("算帐", "算账"),
    ("销帐", "销账"),
    ("对帐", "对账"),
    ("报帐", "报账"),
    # The account sense once more; the tent and the curtain keep 帐
    # (帐篷, 蚊帐, 营帐): see CONTEXT_CORRECTIONS for the short words.
    ("分类帐", "分类账"),
    ("分户帐", "分户账"),
    ("销售帐", "销售账"),
    ("商品帐", "商品账"),
    ("保管人帐", "保管人账"),
    ("凭单帐", "凭单账"),
    ("过户帐", "过户账"),
    ("资本帐", "资本账"),
    ("公积帐", "公积账"),
    ("股本帐", "股本账"),
    ("流水帐", "流水账"),
    ("小帐,", "小账,"),
    ("查(帐)", "查(账)"),
    ("债(帐)", "债(账)"),
    ("帐蓬", "帐篷"),
    # Misspellings.
    ("家俱", "家具"),
    ("松驰", "松弛"),
    ("酒精萃，酒精提出物", "酒精提取物"),   # not 精萃: 酒精 + 萃
    ("酒精萃, 酒精提出物", "酒精提取物"),
    ("精萃", "精粹"),
    ("寒喧", "寒暄"),
    ("震憾", "震撼"),
    ("烦燥", "烦躁"),
    ("暴燥", "暴躁"),
    ("浮燥", "浮躁"),
    ("手饰", "首饰"),
    ("蜂涌", "蜂拥"),
    ("安祥", "安详"),
    ("座落", "坐落"),
    ("决窍", "诀窍"),
    ("狼籍", "狼藉"),
    ("谨访", "谨防"),   # "beware of"
    ("陷井", "陷阱"),
    ("复盖", "覆盖"),
    ("锻练", "锻炼"),
    ("基金计画", "基金计划"),   # 设计画稿 stays
    ("清淡俱乐部", "清谈俱乐部"),
    ("[经] 定户", "[经] 订户"),
    ("杏仁粹取", "杏仁萃取"),
    ("to do sht", "to do sth"),
    ("像皮圈", "橡皮圈"),   # rubber is 橡皮
    ("愚味", "愚昧"),
    ("whirl winf", "whirlwind"),   # a phrase's head word   # a phrase's head word: "scheme to do sht"
    # Forms the standard lists replace: 像 for likeness and images, 分 for
    # parts and shares, 叠, 彩, 咨.
    ("摄象", "摄像"),
    ("偶象", "偶像"),
    ("图象", "图像"),
    ("好象", "好像"),
    ("想像", "想象"),
    ("份量", "分量"),
    ("重迭", "重叠"),
    ("喝采", "喝彩"),
    ("谘询", "咨询"),
    ("蕃茄", "番茄"),       # the tomato is 番茄 (蕃 is a variant here)
    ("身分", "身份"),
    ("马尔他", "马耳他"),   # Malta's standard name
    ("了望", "瞭望"),       # 瞭 is back for 瞭望 in the 2013 list of standard characters
    ("忿怒", "愤怒"),
    ("世界记录", "世界纪录"),  # a record set is a 纪录
    ("最高量低温度表", "最高最低温度表"),
    ("使象下雹", "使像下雹"),
    ("遮敝", "遮蔽"),
    ("无限电", "无线电"),   # radio is 无线电
    ("雄纠纠", "雄赳赳"),
    ("显着显眼", "显著，显眼"),
    ("着火着火", "着火"),
    ("2。471", "2.471"),
    ("伦布兰特", "伦勃朗"),   # Rembrandt's standard name
    ("幼稚园", "幼儿园"),     # the mainland's word for a kindergarten
    ("<<圣径>>", "《圣经》"),
    ("<<经经>>", "《圣经》"),
    ("偏激份子", "偏激分子"),
)

# The same where the wrong text is right in other words: (pattern, right).
# 象 is 像 after 不, 就, 正, 相 and 很 ("不象真实的", "四不象") but not in
# 象征, 象棋 or 象形; 象是 is 像是 except after the nouns in -象 (现象是).
# 帐 is 账 in the account words and stays in those of the tent and the
# curtain (帐篷, 帐幕, 帐子).
CONTEXT_CORRECTIONS = (
    (r"(?<=[不就正相很])象(?![征棋牙形])", "像"),
    (r"(?<![现印对形气景迹抽意假表想万天星物具])象是", "像是"),
    (r"帐(?=[面款项务龄])", "账"),
    # 部份, 成份 and 过份 are 部分, 成分 and 过分, but not before 额
    # (分成份额, 超过份额).
    (r"(?<=[部成过])份(?!额)", "分"),
    (r"(?<=[清坏呆总入过划收要开赊赖赌老旧假货客己])帐(?![篷蓬幕子])", "账"),
    # a book's title in Chinese marks, not in doubled angle brackets
    (r"<<([^<>]+)>>", r"《\1》"),
)
_CONTEXT_RES = tuple((re.compile(p), r) for p, r in CONTEXT_CORRECTIONS)


def correct_text(text):
    given = text
    for wrong, right in CORRECTIONS:
        if wrong in text:
            text = text.replace(wrong, right)
    for pattern, right in _CONTEXT_RES:
        text = pattern.sub(right, text)
    if text != given:
        # a corrected meaning may now repeat one beside it ("世界记录，世界纪录")
        text = distinct_meanings(text)
    return text


def correct(value):
    """`value` (a JSON value) with every string corrected."""
    if isinstance(value, str):
        return correct_text(value)
    if isinstance(value, list):
        return [correct(v) for v in value]
    if isinstance(value, dict):
        return {k: correct(v) for k, v in value.items()}
    return value


# British phonetics put right, found by check_phonetics.py and reviewed by
# hand: head word → the transcription in the books' notation (see
# phonetics.py), or "" where no form is certain (the British line is then
# left out; the American one comes from the CMU dictionary either way). Keys are head words
# as the books write them; the career lists (tools/careers) use the same table.
PHONETICS = {
    # Two main stresses in ECDICT, the first being the main one (GCIDE,
    # Oxford); "passerby" as Oxford has it (CMU's only form is a slip).
    "furniture": "'fə:nitʃə",   # ECDICT: 'fənitʃə
    "maximum": "'mæksiməm",   # ECDICT: 'mæksimən
    "malapropism": "'mæləprɒpizəm",
    "dingdong": "'diŋdɒŋ",
    "thousandfold": "'θauzndfəuld",
    "passerby": ",pæsə'bai",
    # ECDICT's IPA for the phrase has a barred o (ɵ) for the schwa.
    "politically correct": "pə'litikəli kə'rekt",
    # A consonant lost or added against both the spelling and the sound.
    "abandonment": "ə'bændənmənt",
    "Adolf": "'ædɒlf",
    "anxiously": "'æŋkʃəsli",
    "anxious": "'æŋkʃəs",
    "teenage": "'ti:neidʒ",
    "extravagant": "ik'strævəgənt",
    "choreography": ",kɒri'ɒgrəfi",
    "kilometre": "'kilə,mi:tə",
    "archetype": "'ɑ:kitaip",
    "assault": "ə'sɔ:lt",
    "attachment": "ə'tætʃmənt",
    "barb": "bɑ:b",
    "beholden": "bi'həuldən",
    "brandish": "'brændiʃ",
    "brilliantly": "'briljəntli",
    "Carlsberg": "'kɑ:lzbə:g",
    "columnist": "'kɒləmnist",
    "consider": "kən'sidə",
    "convenience": "kən'vi:njəns",
    "earnings": "'ə:niŋz",
    "engagement": "in'geidʒmənt",
    "enlightenment": "in'laitnmənt",
    "ensemble": "ɒn'sɒmbl",
    "frigid": "'fridʒid",
    "gulch": "gʌltʃ",
    "habitual": "hə'bitʃuəl",
    "hamper": "'hæmpə",
    "Helens": "'helənz",
    "homosexual": ",hɒməu'sekʃuəl",
    "influential": ",influ'enʃəl",
    "Jesse": "'dʒesi",
    "liberty": "'libəti",
    "long-standing": ",lɒŋ'stændiŋ",
    "malfunction": ",mæl'fʌŋkʃən",
    "measurement": "'meʒəmənt",
    "obstruction": "əb'strʌkʃən",
    "potty-mouthed": "'pɒti,mauðd",
    "ranger": "'reindʒə",
    "salvation": "sæl'veiʃən",
    "shut": "ʃʌt",
    "slougher": "'slʌfə",
    "splendid": "'splendid",
    "timely": "'taimli",
    "encryption": "in'kripʃən",  # a career word; ECDICT gives only "-'kripʃən"
    # Garbled: a Latin letter, brackets, full-width marks, a lost vowel.
    "Annan": "'ænən",
    "au naturel": ",əu ,nætʃə'rel",
    "Croatian": "krəu'eiʃən",
    "for dear life": "fɔ: 'diə laif",
    "Gillespie": "gi'lespi",
    "ironclad": "'aiənklæd",
    "Lewisham": "'lu:iʃəm",
    "Padua": "'pædjuə",
    "philanthropic": ",filən'θrɒpik",
    "vacuum": "'vækjuəm",
    "watering hole": "'wɔ:təriŋ həul",
    "willowy": "'wiləui",
    "Maoist": "'mauist",
    "perp": "pə:p",
    "proliferate": "prəu'lifəreit",
    "schlocky": "'ʃlɒki",
    "imo": ",ai em 'əu",
    # A stress mark inside a word's first consonants ("b'lʌd"), with what
    # else such a transcription got wrong.
    "blood-and-guts": ",blʌd ənd 'gʌts",
    "broad-brimmed": "'brɔ:d'brimd",
    "clapped-out": ",klæpt 'aut",
    "grebo": "'gri:bəu",
    "griper": "'graipə",
    "platelike": "'pleitlaik",
    "scammer": "'skæmə",
    "schizy": "'skitsi",
    "schizzy": "'skitsi",
    "schlump": "ʃlʌmp",
    "scroungy": "'skraundʒi",
    "scuzzball": "'skʌzbɔ:l",
    "splatterdash": "'splætədæʃ",
    "spo": "spəu",
    "squeaky-clean": ",skwi:ki 'kli:n",
    "stickman": "'stikmæn",
    "stylewise": "'stailwaiz",
    "three-hour": ",θri: 'auə",
    # Stress or sounds of another form.
    "Alzheimer": "'ælts,haimə",
    "improv": "'imprɒv",
    "oversecretion": ",əuvəsi'kri:ʃən",
    "padroni": "pə'drəuni",
    # Another word's phonetic, or only part of a phrase's.
    "annie oakley": ",æni 'əukli",
    "big enchilada": ",big ,entʃi'lɑ:də",
    "empathy": "'empəθi",
    "gandy dancer": "'gændi ,dɑ:nsə",
    "gender-bender": "'dʒendə,bendə",
    "homosexuality": ",hɒməusekʃu'æliti",
    "discomfiture": "dis'kʌmfitʃə",
    "shrivel up": "'ʃrivəl ʌp",
    # A wrong vowel or stress, found against CMU and GCIDE.
    "rich": "ritʃ",
    "specialist": "'speʃəlist",
    "scarce": "skɛəs",
    "scarcely": "'skɛəsli",
    "scarcity": "'skɛəsiti",
    "fortunately": "'fɔ:tʃənətli",
    "smog": "smɒg",
    "residual": "ri'zidjuəl",
    "constitute": "'kɒnstitju:t",
    "certificate": "sə'tifikət",  # the noun; -keit is the verb
    "mom": "mɒm",
    "forthcoming": ",fɔ:θ'kʌmiŋ",
    "briefly": "'bri:fli",
    "collective": "kə'lektiv",
    "contention": "kən'tenʃən",
    "deepen": "'di:pən",
    "seashore": "'si:ʃɔ:",
    "terrifying": "'terifaiiŋ",
    "sleazy": "'sli:zi",
    "collaboration": "kə,læbə'reiʃən",
    "specious": "'spi:ʃəs",
    "gastritis": "gæ'straitis",
    "glower": "'glauə",
    "flaunt": "flɔ:nt",
    "foremost": "'fɔ:məust",
    "droll": "drəul",
    "wont": "wəunt",
    "etiquette": "'etiket",
    "inconvenient": ",inkən'vi:njənt",
    "totality": "təu'tæliti",
    "constricted": "kən'striktid",
    "bedsit": "'bedsit",
    "processing": "'prəusesiŋ",
    "condo": "'kɒndəu",
    "ersatz": "'eəzæts",
    "export": "'ekspɔ:t",  # n. 出口
    "intern": "'intə:n",  # n. 实习生
    "ingrate": "'ingreit",
    "maestro": "'maistrəu",
    "pejorative": "pi'dʒɒrətiv",
    "survivability": "sə,vaivə'biliti",
    "Pisces": "'paisi:z",
    "Paolo": "'pauləu",
    "Stalinist": "'stɑ:linist",
    "Giovanni": "dʒəu'vɑ:ni",
    "Maria": "mə'ri:ə",
    "Liam": "'li:əm",
    "Matilda": "mə'tildə",
    "Petra": "'petrə",
    "Colombia": "kə'lɒmbiə",
    "Colombian": "kə'lɒmbiən",
    "Falmouth": "'fælməθ",
    "Kuwait": "ku'weit",
    "Marseille": "mɑ:'sei",
    "Provence": "prɒ'vɑ:ns",
    "Elliot": "'eliət",
    "Himalayan": ",himə'leiən",
    "Schwarzenegger": "'ʃwɔ:tsənegə",
    "Mahal": "mə'hɑ:l",
    "Edwina": "ed'wi:nə",
    "Ebonics": "e'bɒniks",
    "Nobel": "nəu'bel",
    "Barclays": "'bɑ:kliz",
    "Ralph": "rælf",
    "redleg": "'redleg",
    "Tanzanian": ",tænzə'ni:ən",
    "Vladimir": "'vlædimiə",
    "Rutland": "'rʌtlənd",  # ECDICT adds "(shire)"
    "extract": "'ekstrækt",  # n. 摘录; ik'strækt is the verb
    "attribute": "'ætribju:t",  # n. 属性; ə'tribju:t is the verb
    "separate": "'sepərət",  # the adjective and noun; -reit is the verb
    "nail-biter": "'neil,baitə",
    "record": "'rekɔ:d",  # n. 记录
    "defect": "'di:fekt",  # n. 缺点
    "drenched": "drentʃt",
    "lawmaker": "'lɔ:,meikə",
    "coordinate": "kəu'ɔ:dinət",  # n. 坐标; -neit is the verb
    "cyclical": "'siklikəl",
    "invalid": "'invəlid",  # n. 病人; in'vælid is the adjective
    "overlap": "'əuvəlæp",  # n. 重叠
    "conservationist": ",kɒnsə'veiʃənist",
    "excise": "'eksaiz",  # n. 消费税
    "permit": "'pə:mit",  # n. 许可证
    "dingy": "'dindʒi",
    "unusual": "ʌn'ju:ʒuəl",
    "produce": "'prɒdju:s",  # n. 产品
    "agreeable": "ə'gri:əbl",
    "initiate": "i'niʃiət",  # n. 新加入者; -eit is the verb
    "agglomerate": "ə'glɒmərət",  # n.
    # the American vowel in ECDICT's British line: ɒ before a doubled r,
    # ɛə in "parent", and the British stress of "vibrate"
    "porridge": "'pɒridʒ",
    "torrent": "'tɒrənt",
    "torrid": "'tɒrid",
    "warrant": "'wɒrənt",
    "warranty": "'wɒrənti",
    "warrantable": "'wɒrəntəbl",
    "warrior": "'wɒriə",
    "Warrington": "'wɒriŋtən",
    "parent": "'pɛərənt",
    "vibrate": "vai'breit",
    "in a similar way": "in ə 'similə wei",
    # Two pronunciations fused into one line: the form of the entry's first
    # sense where it is not the first form of the line (the British form
    # where they differ only in accent).
    "live": "laiv",  # a. 活的
    "lead": "led",  # n. 铅
    "august": "'ɔ:gəst",  # n. 八月
    "garage": "'gærɑ:ʒ",
    "ego": "'i:gəu",
    "cloth": "klɒθ",
    "ad lib": ",æd 'lib",
    "per diem": "pə: 'di:em",
    "prima facie": ",praimə 'feiʃi:",
    # No certain form.
    "Brezhnev": "",
    "Caen": "",
    "heano": "",  # the phonetic of "beano", which the entry misspells
    "Camus": "",
    "chara": "",
    "Havel": "",
    "Mahon": "",
    "Montpellier": "",
    "uh": "",
}


# American lines put right, in the American notation (see phonetics.py):
# head word → the reviewed transcription, or "" where the CMU dictionary's
# words joined do not say the phrase (the line is left out).
AMERICAN = {
    # CMU's slips: a rarer vowel as its only form, a spelling pronunciation,
    # another word's form.
    "raw": "rɔ:",
    "congruent": "'kɑ:ŋgruənt",
    "aluminium": ",æljə'miniəm",
    "Dr": "'dɑ:ktər",  # CMU: "drive"
    "Christmastime": "'krisməs,taim",
    # the stress of another sense ("undertaking" as the undertaker's trade),
    # a last syllable stressed (IY2) and "sink" for "siŋk"
    "undertaking": ",ʌndər'teikiŋ",
    "underutilized": ",ʌndər'ju:tə,laizd",
    "idiosyncrasy": ",idiə'siŋkrəsi",
    "diploma": "di'ploumə",   # CMU: a last AA0
    "oversee": ",ouvər'si:",   # CMU: the stress of "overseer"
    "three-dimensional": "'θri:di'menʃənəl",   # CMU: a z after "three"
    "grandeur": "'grændʒər",   # CMU: only the French græn'du:r
    "leisurely": "'li:ʒərli",   # CMU: z for the ʒ of "leisure"
    "McIntyre": "'mækin,taiər",
    "refugee": ",refju'dʒi:",
    "cynosure": "'sainə,ʃur",
    "backup": "'bæk,ʌp",
    "inasmuch": ",inəz'mʌtʃ",
    "retort": "ri'tɔ:rt",  # CMU has only the vessel's 'ri:,tɔ:rt
    "loth": "louθ",
    "enquiry": "in'kwairi",
    "overcome": ",ouvər'kʌm",
    "hospital": "'hɑ:spitəl",
    "individualism": ",ində'vidʒuə,lizəm",
    "audible": "'ɔ:dəbəl",
    "awful": "'ɔ:fəl",
    "articulate": "ɑ:r'tikjələt",  # a. 清楚的; -,leit is the verb
    "proficient": "prə'fiʃənt",
    "insignificant": ",insig'nifikənt",  # CMU: N Y IH1
    "instantaneous": ",instən'teiniəs",
    "initiate": "i'niʃiət",  # n.
    "produce": "'proudu:s",
    "egress": "'i:gres",  # n.; CMU has only the verb
    # a word read as two ("sept" + "ember", "quint" + "essence", "in" + "ane")
    "September": "sep'tembər",
    "quintessence": "kwin'tesəns",
    "Winchester": "'win,tʃestər",
    "inane": "i'nein",
    "Lesotho": "lə'su:tu:",  # CMU reads the spelling (L EH0 S OW1 TH OW0)
    # names CMU reads as English spellings
    "Basle": "bɑ:l",
    "Chagall": "ʃə'gɑ:l",
    "Gilmour": "'gilmɔ:r",
    "Aeneas": "i'ni:əs",
    "kilometre": "ki'lɑ:mətər",
    # French and Italian phrases read as English words ("a" as the article,
    # "fait" as "fate", "en" as in "end").
    "a cappella": "",
    "a la carte": "",
    "a la mode": "",
    "a priori": "",
    "au courant": "",
    "au fait": "",
    "au jus": "",
    "de jure": "",
    "de rigueur": "",
    "en bloc": "",
    "en clair": "",
    "en garde": "",
    "en masse": "",
    "en route": "",
}


def correct_phonetics(word, body):
    """`body` with the reviewed British phonetic of `word`, if the table has
    one (the American line comes from the CMU dictionary and stays)."""
    if word not in PHONETICS:
        return body
    out = {}
    if "usphone" in body:
        out["usphone"] = body["usphone"]
    if PHONETICS[word]:
        out["ukphone"] = PHONETICS[word]
    out.update((k, v) for k, v in body.items() if k not in ("usphone", "ukphone"))
    return out
