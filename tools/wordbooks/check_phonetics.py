#!/usr/bin/env python3
"""Check the phonetics of the shipped word books and career lists.

    python3 tools/wordbooks/check_phonetics.py --cmu /tmp/phon/package/index.js \
        [--gcide /usr/share/dictd/gcide.dict.dz] [--assets assets] [--all]

--cmu is the `index.js` of the npm package `cmu-pronouncing-dictionary`
(the CMU Pronouncing Dictionary in ARPAbet); without it only the form of
each transcription is checked. Prints one line per flagged head word:
the word, its transcription, what is wrong and the CMU forms. Words the
reviewed table REVIEWED_VARIANTS accepts are left out unless --all is given.
Exits with status 1 when anything is flagged.

Three checks:

- Form (no dictionary needed): a transcription holds only the letters and
  marks of the books' notation; no Latin "c", "q", "x", "y", no brackets or
  full-width punctuation, no letter doubled where no English word doubles a
  sound ("jj"), "j" only before a vowel (ECDICT's lost ʊ), no stress mark
  that no sound follows or that follows a word's first consonant ("b'lʌd"),
  no transcription of only the end of a word ("-fitʃə").
- Consonants: the consonants of the transcription against those of every
  CMU pronunciation of the word, after folding what differs between British
  and American English or between two good forms (r, h, yod before u,
  voicing of s/z, θ/ð and ʃ/ʒ, ŋ before k/g, doubled consonants). A
  consonant CMU has and the transcription lacks is flagged only when the
  spelling has a letter for it; one the transcription adds only when the
  spelling has no letter for it either. A transcription sharing less than
  half its consonants with the word is flagged as another word's.
- Stress (British lines of single words): the syllable the main stress mark
  stands before and its vowel against CMU's primary stress, where the
  vowel may be any CMU has for it in either accent (the British ɒ is CMU's
  AA or AO, ɑ: its AA or AE, iə its IH or IY before R ...); a word CMU lacks
  is checked for the place of the stress against GCIDE (--gcide, Debian's
  dict-gcide), whose head words mark the stressed syllable.

The American lines are read from CMU by the generator; only their form is
checked here.
"""

import argparse
import difflib
import glob
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from corrections import PHONETICS  # noqa: E402
from phonetics import load_cmu  # noqa: E402

# Everything a transcription of the books may hold: the IPA letters of the
# notation, its length marks, stress marks (' ˈ primary; , . ˌ secondary),
# optional sounds in brackets and the separators of variant lists.
ALLOWED = set("abdefghijklmnoprstuvwzæðŋθʃʒʌəɒɔɑɛɪʊɜɡɚː:'ˈˌ,.()-; ")
# Sound letters (what may follow a stress mark).
SOUNDS = set("abdefghijklmnoprstuvwzæðŋθʃʒʌəɒɔɑɛɪʊɜɡɚ")
# Doubled letters no transcription of an English word holds: a sound is
# written once, even across a syllable break ("unknown" is ʌn'nəun, so n,
# and likewise l, k, t, s ... may double in compounds; j, w, h, ŋ, ʃ, ʒ,
# θ, ð, æ, ʌ, ɒ, ɔ, ɑ and the stress marks never do).
NEVER_DOUBLED = re.compile(r"(jj|ww|hh|ŋŋ|ʃʃ|ʒʒ|θθ|ðð|ææ|ʌʌ|ɒɒ|ɔɔ|ɑɑ|::|''|ˈˈ)")

# A stress mark goes before a syllable's first consonant, so none follows the
# consonants a word starts with ("b'lʌd", "θ'ri:").
STRESS_IN_ONSET = re.compile(r"(?:^|[\s,;])[bdfghjklmnprstvwzðŋθʃʒɡ]+['ˈˌ]")

# ARPAbet consonants to the folded consonant classes below.
ARPA = {
    "P": "p", "B": "b", "T": "t", "D": "d", "K": "k", "G": "g", "F": "f", "V": "v",
    "TH": "θ", "DH": "θ", "S": "s", "Z": "s", "SH": "ʃ", "ZH": "ʃ", "CH": "C", "JH": "J",
    "HH": "", "M": "m", "N": "n", "NG": "ŋ", "L": "l", "R": "", "W": "w", "Y": "",
}
IPA = {
    "p": "p", "b": "b", "t": "t", "d": "d", "k": "k", "g": "g", "ɡ": "g", "f": "f",
    "v": "v", "θ": "θ", "ð": "θ", "s": "s", "z": "s", "ʃ": "ʃ", "ʒ": "ʃ", "h": "",
    "m": "m", "n": "n", "ŋ": "ŋ", "l": "l", "r": "", "w": "w", "j": "", "x": "ks",
}
# Letters of the spelling that can stand for each consonant class.
SPELT_BY = {
    "p": "p", "b": "b", "t": "td", "d": "dt", "k": "ckqxg", "g": "gxc", "f": "fpgv",
    "v": "vfw", "θ": "t", "s": "sczxt", "ʃ": "sctxgz", "C": "ctg", "J": "jgdz",
    "m": "m", "n": "nmg", "ŋ": "ng", "l": "l", "w": "wuoq",
}


def fold(skeleton):
    """The consonant string with what may differ between good forms folded."""
    s = skeleton.replace("d", "t")  # -ed after a voiceless sound: t or d
    s = s.replace("nC", "nʃ")      # abstention: ntʃ or nʃ
    s = s.replace("ŋk", "nk").replace("ŋg", "n").replace("ng", "n").replace("ŋ", "n")
    s = s.replace("gs", "ks").replace("gʃ", "kʃ")  # exact, luxury: k or g
    s = s.replace("ts", "s").replace("ds", "s")
    return re.sub(r"(.)\1+", r"\1", s)


def arpa_skeleton(pron):
    return fold("".join(ARPA.get(re.sub(r"\d", "", p), "") for p in pron.split()))


def ipa_skeletons(text):
    """The folded consonant strings of a transcription: as written, and
    with yod coalescence (tju/tʃu, dju/dʒu, sju/ʃu, British zi/si before a
    vowel for ʒ/ʃ), which are all good forms."""
    out = []
    for coalesce in (False, True):
        s = text
        if coalesce:
            s = re.sub(r"tj", "tʃ", s)
            s = re.sub(r"dj", "dʒ", s)
            s = re.sub(r"[sz]j", "ʃ", s)
            s = re.sub(r"[sz]i(?=[əeɪi])", "ʃ", s)
        s = s.replace("tʃ", "C").replace("dʒ", "J")
        out.append(fold("".join(ch if ch in "CJ" else IPA.get(ch, "") for ch in s)))
    return out


def variants(phone):
    """The whole transcriptions a variant list may hold: "'kɔndʌkt, -dəkt"
    gives only the first, "a. b", "a; b", "a,'b" and "a.b" both; each with
    optional sounds in brackets kept and dropped. Since "." and "," are
    also stress marks, every split is tried besides the whole."""
    # Partial variants ("-dəkt", "'vai-") go, with the separator before them.
    pieces = re.split(r"(\s*;\s*|\s*,\s*(?=['ˈ-])|\s*,\s+|\.\s+|\s+(?=\S*-(?:\s|$)))", phone)
    kept = pieces[:1]
    for sep, piece in zip(pieces[1::2], pieces[2::2]):
        if not (piece.startswith("-") or piece.endswith("-")):
            kept += [sep, piece]
    phone = "".join(kept).strip()
    parts = [phone]
    for piece in re.split(r"\s*;\s*|\s*,\s+|\.\s+|,(?=['ˈ-])", phone):
        parts.append(piece)
        parts.extend(p for p in re.split(r"(?<=\S)[.,](?=\S)", piece) if len(p) > 2)
    out = []
    for part in parts:
        part = part.strip(" ,.")
        if not part or part.startswith("-") or part.endswith("-"):
            continue
        out.append(part.replace("(", "").replace(")", ""))
        out.append(re.sub(r"\([^)]*\)", "", part))
    return out


def form_problems(phone):
    probs = []
    bad = sorted(set(ch for ch in phone if ch not in ALLOWED))
    if bad:
        probs.append("letters outside the notation: %s" % " ".join(bad))
    m = NEVER_DOUBLED.search(phone)
    if m:
        probs.append("doubled %s" % m.group(1))
    if phone.count("(") != phone.count(")"):
        probs.append("unbalanced brackets")
    for i, ch in enumerate(phone):
        if ch in "'ˈˌ" and (i + 1 == len(phone) or phone[i + 1] not in SOUNDS | set("(-")):
            probs.append("stress mark before no sound")
            break
    if re.match(r"['ˈˌ,.]?-", phone):
        probs.append("only the end of the word")
    if STRESS_IN_ONSET.search(phone):
        probs.append("stress mark after a word's first consonant")
    m = re.search(r"j(?![aeiouæʌəɒɔɑɛɪʊɜɚ:ː])", phone)
    if m:
        probs.append("j before no vowel")
    if phone != phone.strip():
        probs.append("space at an end")
    return probs


def spelling_count(word, cls):
    w = word.lower()
    if cls == "w":  # w, or the u of qu, gu (quick, language), the o of one
        return w.count("w") + len(re.findall(r"(?<=q)u|(?<=g)u(?=[aei])", w)) + len(re.findall(r"\bonc?e", w))
    letters = SPELT_BY.get(cls, "")
    return sum(1 for ch in w if ch in letters)


def consonant_problems(word, phone, prons):
    """What is wrong with the consonants of `phone` against every CMU
    pronunciation in `prons`; empty when one of them agrees."""
    cmu = sorted(set(arpa_skeleton(p) for p in prons))
    best = None
    mines = [m for var in variants(phone) or [phone] for m in ipa_skeletons(var)]
    for mine in mines:
        for theirs in cmu:
            if mine == theirs:
                return []
            sm = difflib.SequenceMatcher(None, mine, theirs, autojunk=False)
            missing, added = [], []
            for op, a0, a1, b0, b1 in sm.get_opcodes():
                if op in ("delete", "replace"):
                    added.extend(mine[a0:a1])
                if op in ("insert", "replace"):
                    missing.extend(theirs[b0:b1])
            ratio = sm.ratio()
            real = []
            for cls in missing:
                if spelling_count(word, cls) > mine.count(cls):
                    real.append("lacks %s" % cls)
            for cls in added:
                if spelling_count(word, cls) < mine.count(cls):
                    real.append("adds %s" % cls)
            if ratio < 0.5 and len(theirs) >= 3:
                real.append("another word's? (%s against %s)" % (mine, theirs))
            score = (len(real), -ratio)
            if best is None or score < best[0]:
                best = (score, real)
    return best[1] if best else []


# Vowels of the British line, longest first, and the CMU vowels each may be
# heard as in either accent.
UK_VOWELS = (
    ("i:", {"IY"}), ("ɑ:", {"AA", "AE"}), ("ɔ:", {"AO", "AA", "OW"}), ("u:", {"UW", "UH"}),
    ("ə:", {"ER"}), ("ei", {"EY"}), ("ai", {"AY"}), ("ɔi", {"OY"}), ("əu", {"OW"}),
    ("au", {"AW"}), ("iə", {"IH", "IY"}), ("ɛə", {"EH", "AE", "EY"}),
    ("uə", {"UH", "UW", "AO", "ER", "OW"}), ("i", {"IH"}), ("e", {"EH"}), ("æ", {"AE"}),
    ("ʌ", {"AH"}), ("ə", {"AH", "ER", "IH"}), ("ɒ", {"AA", "AO"}), ("u", {"UH", "UW"}),
)
# Before an r the accents part further: "hurry" 'hʌri is HH ER1 IY0,
# "carry" 'kæri K EH1 R IY0, "very" 'veri V EH1 R IY0.
BEFORE_R = {"ʌ": {"ER"}, "æ": {"EH"}, "e": {"EY", "ER"}, "ɒ": {"AO"}, "i": {"IY", "ER"},
            "u": {"ER"}}


def uk_syllables(phone, marks="'"):
    """The vowels of a transcription, in order, and the indexes of those a
    main stress mark stands before (a compound may have two), or any of
    `marks`."""
    vowels, stressed, i = [], [], 0
    while i < len(phone):
        if phone[i] in marks:
            stressed.append(len(vowels))
        for v, _ in UK_VOWELS:
            if phone.startswith(v, i):
                vowels.append((v, phone[i + len(v):i + len(v) + 1]))
                i += len(v)
                break
        else:
            i += 1
    return vowels, stressed


def arpa_stresses(pron):
    """The stressed syllables of a CMU form, main or secondary: (index,
    vowel) pairs. CMU often gives the secondary stress of a British
    transcription as its main one ("circulation", S ER1 … EY2)."""
    vowels = [p for p in pron.split() if p[-1:].isdigit()]
    return [(i, p[:-1]) for i, p in enumerate(vowels) if p[-1] in "12"]


def _marked_places(vowels, marks):
    """The CMU syllable indexes the stress marks at `marks` may stand for:
    "iə" and "uə" may be one vowel or two ("'ɔ:diəns"), and so may the ə
    after ai and au ("aiə'rɒnik", CMU AY0 R AA1 …)."""
    places = set()
    for m in marks:
        before = [v for v, _ in vowels[:m]]
        two = sum(1 for v in before if v in ("iə", "uə"))
        merged = sum(1 for a, b in zip(before, before[1:] + [vowels[m][0]])
                     if a in ("ai", "au") and b == "ə")
        places |= {m, m + two, m - merged}
    return places


def stress_problems(word, phone, prons, gcide_stress):
    """What is wrong with the main stress of a British one-word line: its
    place against CMU (or, where CMU lacks the word, GCIDE) and its vowel
    against CMU."""
    if " " in word.strip() or " " in phone:
        return []
    forms = variants(phone)[:1] or [phone]
    vowels, marks = uk_syllables(forms[0])
    if not marks:
        if len(vowels) != 1:
            return []
        marks = [0]
    marks = [m for m in marks if m < len(vowels)]
    if not marks:
        return []
    places = _marked_places(vowels, marks)
    at = marks[0]
    vowel, after = vowels[at]
    if not prons:
        if gcide_stress and not places & gcide_stress and len(vowels) > 1:
            return ["main stress on syllable %d, GCIDE %s"
                    % (at + 1, "/".join(str(g + 1) for g in sorted(gcide_stress)))]
        return []
    heard = dict(UK_VOWELS)[vowel] | (BEFORE_R.get(vowel, set()) if after == "r" else set())
    found = [f for p in prons for f in arpa_stresses(p)]
    if not found:
        return []
    for m in marks:
        v, a = vowels[m]
        ok = dict(UK_VOWELS)[v] | (BEFORE_R.get(v, set()) if a == "r" else set())
        if any(i in places and cmu_v in ok for i, cmu_v in found):
            return []
    if not any(i in places for i, _ in found) and len(vowels) > 1:
        return ["main stress on syllable %d, CMU %s"
                % (at + 1, " | ".join(arpa_stress_text(p) for p in prons))]
    return ["stressed vowel %s, CMU %s" % (vowel, "/".join(sorted(set(v for i, v in found if i in places))))]


def primary_stress_problems(word, phone, prons):
    """A British one-word line that leaves unmarked the syllable every CMU
    form stresses first ("processor" prə'sesə, CMU P R AA1 S EH2 S ER0;
    "kiosk" ki'ɒsk): the line's main stress stands on a syllable CMU gives
    a weaker stress. A secondary mark on CMU's main syllable is good
    (",sə:kju'leiʃən", CMU S ER1 … EY2: CMU often puts the main stress of a
    long word first). Where the accents part ("ballet" 'bælei, B AE0 L EY1)
    BRITISH_STRESS accepts the British form."""
    if " " in word.strip() or " " in phone or not prons:
        return []
    # the first form of a variant list; a single form keeps its leading
    # secondary mark (variants() strips it)
    form = (variants(phone)[:1] or [phone])[0] if re.search(r";|,\s|\.\s", phone) \
        else re.sub(r"[()]", "", phone)
    vowels, marked = uk_syllables(form, "'ˈ,ˌ")
    marked = [m for m in marked if m < len(vowels)]
    if len(vowels) < 2 or not marked:
        return []
    places = _marked_places(vowels, marked)
    firsts = []
    for pron in prons:
        stressed = [n for n, p in enumerate(q for q in pron.split() if q[-1:].isdigit()) if p.endswith("1")]
        if not stressed or len(stressed) > 1:
            return []   # no main stress, or two (a compound): not compared
        firsts.append(stressed[0])
    if any(f in places for f in firsts):
        return []
    return ["main stress on syllable %d, CMU's main stress on %s"
            % (min(marked) + 1 if len(marked) == 1 else marked[-1] + 1,
               "/".join(str(f + 1) for f in sorted(set(firsts))))]


def arpa_stress_text(pron):
    return "/".join(str(i + 1) for i, _ in arpa_stresses(pron))


def load_gcide(path):
    """GCIDE's stressed syllables: lower-case head word → the indexes of the
    syllable its '"' follows ("Re*sid\"u*al" gives 1)."""
    import gzip
    out = {}
    head = re.compile(r"^([A-Za-z][A-Za-z' -]*) \\([^\\]+)\\")
    with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
        for line in f:
            m = head.match(line)
            if not m or '"' not in m.group(2):
                continue
            marked = m.group(2)
            if re.sub(r"[*\"`']", "", marked).lower() != m.group(1).lower():
                continue
            index = len(re.findall(r"[*\"`']", marked[:marked.index('"')]))
            out.setdefault(m.group(1).lower(), set()).add(index)
    return out


def cmu_prons(cmu, word):
    """CMU pronunciations of a head word; a phrase gets those of its words
    joined (the first of each), when CMU has every one."""
    w = word.lower()
    if w in cmu:
        return cmu[w]
    tokens = re.split(r"[\s-]+", w)
    if len(tokens) > 1 and all(t in cmu for t in tokens):
        return [" ".join(cmu[t][0] for t in tokens)]
    return []


def book_phonetics(assets):
    found, american, words = {}, {}, set()
    pattern = os.path.join(assets, "word", "dict-master", "book", "**", "*.json")
    for path in sorted(glob.glob(pattern, recursive=True)):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if not line.strip():
                    continue
                entry = json.loads(line)
                words.add(entry["headWord"])
                body = entry["content"]["word"].get("content", {})
                if body.get("ukphone"):
                    found.setdefault(entry["headWord"], set()).add(body["ukphone"])
                if body.get("usphone"):
                    american.setdefault(entry["headWord"], set()).add(body["usphone"])
    # The career lists: {"en": word, "phonetic": "/…/"} items.
    for path in sorted(glob.glob(os.path.join(assets, "careers", "*.json"))):
        with open(path, encoding="utf-8") as f:
            stack = [json.load(f)]
        while stack:
            value = stack.pop()
            if isinstance(value, list):
                stack.extend(value)
            elif isinstance(value, dict):
                if isinstance(value.get("en"), str) and isinstance(value.get("phonetic"), str):
                    words.add(value["en"])
                    found.setdefault(value["en"], set()).add(value["phonetic"].strip("/"))
                stack.extend(value.values())
    return found, american, words


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--cmu", help="index.js of the cmu-pronouncing-dictionary package")
    ap.add_argument("--gcide", help="gcide.dict.dz of Debian's dict-gcide (stress where CMU lacks a word)")
    ap.add_argument("--assets", default="assets")
    ap.add_argument("--all", action="store_true", help="also list reviewed variants")
    args = ap.parse_args(argv)

    cmu = load_cmu(args.cmu) if args.cmu else {}
    gcide = load_gcide(args.gcide) if args.gcide else {}
    phonetics, american, words = book_phonetics(args.assets)
    flagged = compared = 0
    for word in sorted(american, key=lambda w: (w.lower(), w)):
        for phone in sorted(american[word]):
            probs = form_problems(phone)
            if probs:
                flagged += 1
                print("%s\t%s\t%s\t(American line)" % (word, phone, "; ".join(probs)))
    for word in sorted(phonetics, key=lambda w: (w.lower(), w)):
        for phone in sorted(phonetics[word]):
            probs = form_problems(phone)
            prons = cmu_prons(cmu, word)
            reviewed = not args.all and REVIEWED_VARIANTS.get(word) == phone
            if prons:
                compared += 1
                if not probs and not reviewed:
                    probs = consonant_problems(word, phone, prons)
            if not probs and not reviewed and (cmu or gcide):
                probs = stress_problems(word, phone, cmu.get(word.lower(), []),
                                        gcide.get(word.lower()))
            if not probs and not reviewed and (args.all or BRITISH_STRESS.get(word) != phone):
                probs = primary_stress_problems(word, phone, cmu.get(word.lower(), []))
            if probs:
                flagged += 1
                print("%s\t%s\t%s\t%s" % (word, phone, "; ".join(probs), " | ".join(prons)))
    for word in sorted(PHONETICS):
        if word not in words:
            flagged += 1
            print("%s\t\tin the corrections table but in no book or career list" % word)
    print("%d British and %d American transcriptions, %d compared with CMU, %d flagged"
          % (sum(len(v) for v in phonetics.values()), sum(len(v) for v in american.values()),
             compared, flagged), file=sys.stderr)
    return 1 if flagged else 0


# Transcriptions the consonant check flags that review found good: another
# accepted pronunciation, a British form CMU lacks, or a spelling whose
# letters the check cannot see (word → the transcription accepted).
REVIEWED_VARIANTS = {
    "Czechoslovakian": ",tʃekəusləu'vækiən",  # British æ, CMU has AA
    "vibrate": "vai'breit",  # British stress, CMU has the American one
    "levelheaded": ",levəl'hedid",  # Oxford; GCIDE stresses the first
    "lowbred": ",ləu'bred",  # as "well-bred"; GCIDE stresses the first
    "passerby": ",pæsə'bai",  # Oxford; CMU's only form is a slip
    "rainforest": "'rein,fɒrist",  # CMU has AY (a slip)
    "ab initio": ",æbi'niʃiəu",  # British, CMU has the Latin t
    "prima facie": ",praimə 'feiʃi:",  # British, CMU has the Latin c as s
    "algae": "'ælgi:",  # g and dʒ both good
    "alternate": "ɔ:l'tə:nət",  # the British adjective; CMU has the American stress
    "email": "'i:meil",  # CMU's "e-mail"; its "email" is a slip
    "processor": "'prəusesə",  # British əu, as in "process"
    "amateurish": ",æmə'tə:riʃ",  # British
    "argot": "'ɑ:gəu",  # French, British
    "assiduous": "ə'sidjuəs",  # British
    "au courant": ",əuku:'rɑ:ŋ",  # French
    "au fait": "əu'fe",  # French
    "Auschwitz": "'auʃ,vits",  # German
    "barrage": "'bærɑ:dʒ",  # British
    "Basle": "bɑ:l",  # British
    "Beijing": "bei'dʒiŋ",  # dʒ is the better form
    "Berger": "'bə:dʒə",  # name, both
    "blotch": "blɒtʃ",  # tʃ against T CH
    "braggadocio": ",brægə'dəutʃiəu",  # British
    "Bundestag": "'bundəstɑ:k",  # German
    "Caesarean": "si'zɛəriən",  # British
    "chauvinistic": ",ʃəuvi'nistik",  # CMU wrong
    "chimera": "kai'miərə",  # British
    "Christmastime": "'krisməstaim",  # silent t
    "Clapham": "'klæpəm",  # British place name
    "commensurate": "kə'menʃərit",  # British
    "consortium": "kən'sɔ:tjəm",  # British
    "Echinacea": ",ekə'neiʃiə",  # British
    "ennui": "'ɒnwi:",  # British
    "espionage": ",espiə'nɑ:ʒ",  # British
    "ex officio": "eks ə'fiʃiəu",  # British
    "Flaubert": "fləu'ber",  # French
    "fracas": "'frækɑ:",  # British
    "genuine": "'dʒenjuin",  # CMU's glide
    "Goethe": "'gə:tə",  # German
    "Gothenburg": "'gɒθənbə:g",  # British
    "grandeur": "'grændʒə",  # British
    "Greenwich": "'grinidʒ",  # British
    "Haworth": "'hɔ:əθ",  # British place name, the w silent
    "Haitian": "'heitiən",  # both
    "Halloween": ",hæləu'i:n",  # British
    "Hinduism": "'hinduizm",  # British
    "in absentia": "in æb'sentiə",  # Latin
    "inasmuch": ",inəz'mʌtʃ",  # CMU wrong
    "individualism": ",indi'vidʒuəlizm",  # British
    "inexplicable": "in'eksplikəbl",  # British
    "Kalashnikov": "kə'lɑ:ʃnikɒf",  # Russian
    "Khrushchev": "kru'ʃtʃɒf",  # Russian
    "largesse": "lɑ:'dʒes",  # British
    "leisurely": "'li:ʒəli",  # ʒ against Z
    "Lesotho": "li'su:tu:",  # Sesotho th is t; CMU reads the spelling
    "lieutenant": "lef'tenənt",  # British
    "Lourdes": "luəd",  # French
    "mixology": "mik'sɒlədʒi",  # CMU wrong
    "nausea": "'nɔ:ʃjə",  # British
    "Neanderthal": "ni'ændətɑ:l",  # British
    "nuptial": "'nʌpʃəl",  # British
    "outshine": ",aut'ʃain",  # CMU wrong
    "pasteurize": "'pæstəraiz",  # British
    "penchant": "'pə:ŋʃə:ŋ",  # French
    "reportage": ",repɔ:'tɑ:ʒ",  # French
    "reschedule": "ri:'ʃedju:l",  # British
    "restaurant": "'restərɒŋ",  # British
    "Rosenthal": "'rəuzəntɑ:l",  # German
    "Rothschild": "'rɒθtʃaild",  # name, both
    "sangfroid": "sɒŋ'frwɑ:",  # French
    "schism": "'sizm",  # British
    "slough": "slau",  # the bog; slough off is another word
    "Taj": "tɑ:dʒ",  # both
    "three-dimensional": ",θri:di'menʃənəl",  # CMU's z
    "translator": "træn'leitə",  # British
    "trowel": "'trauəl",  # CMU's glide
    "Tunisia": "tju:'nisiə",  # British
    "Tunisian": "tju:'niziən",  # British
    "Valencia": "və'lenʃiə",  # British
    "willowy": "'wiləui",  # CMU's glide
    # The stress check (place and vowel of the main stress) flagged these
    # and review found them good: British stress or vowels CMU lacks
    # ('bælei, 'gærɑ:ʒ, 'kʌləndə, frɒm), the British forms of names and
    # foreign words, and CMU's own slips.
    "acclimate": "ə'klaimit",
    "accomplice": "ə'kʌmplis",
    "accomplish": "ə'kʌmpliʃ",
    "accomplished": "ə'kʌmpliʃt",
    "accomplishment": "ə'kʌmpliʃmənt",
    "acerbic": "ə'sə:bik",
    "Adolf": "'ædɒlf",
    "adumbrate": "'ædʌmbreit",
    "advert": "əd'və:t",
    "Aeneas": "i'ni:əs",
    "aesthete": "'i:sθi:t",
    "albino": "æl'bi:nəu",
    "Allah": "'ælə",
    "aluminium": ",ælju'miniəm",
    "amenity": "ə'mi:niti",
    "amortize": "ə'mɔ:taiz",
    "ancillary": "æn'siləri",
    "anesthetist": "æ'ni:sθətist",
    "annul": "ə'nʌl",
    "Anthea": "æn'θi:ə",
    "apparatus": ",æpə'reitəs",
    "arboreal": "ɑ:'bəuriəl",
    "aristocrat": "'æristəkræt",
    "artisan": ",ɑ:ti'zæn",
    "Aryan": "'ɛəriən",
    "Assam": "ə'sæm",
    "assay": "ə'sei",
    "au jus": "əu'ʒu:",
    "aver": "ə'və:",
    "Aviv": "ɑ:'viv",
    "Babel": "'beibl",
    "Babylonian": ",bæbi'lɒnjən",
    "ballet": "'bælei",
    "Barnett": "'bɑ:net",
    "baroque": "bə'rɒk",
    "bedizen": "bi'daizn",
    "Belgrade": ",bel'greid",
    "Benin": "be'nin",
    "Bernstein": "bə:n'stein",
    "bipartisan": "bai,pɑ:ti'zæn",
    "Boer": "'bəuə",
    "Boleyn": "'bulin",
    "Bolshevik": "'bɒlʃivik",
    "Bolshevism": "'bɒlʃivizm",
    "Bracknell": "'bræknəl",
    "Braun": "braun",
    "brochure": "'brəuʃə",
    "Brunei": "'bru:nai",
    "brusque": "brusk",
    "buoy": "bɔi",
    "Byzantine": "bi'zæntain",
    "cabal": "kə'bæl",
    "cachet": "kæ'ʃei",
    "cadaver": "kə'deivə",
    "Capel": "'kæpəl",
    "capillary": "kæ'piləri",
    "capitalize": "kə'pitəlaiz",
    "Cartier": "kɑ:'ti:ə",
    "Castile": "kæs'ti:l",
    "centenary": "sen'ti:nəri",
    "centrifugal": "sen'trifjugl",
    "chagrin": "'ʃægrin",
    "charade": "ʃə'rɑ:d",
    "chary": "'tʃɛəri",
    "Chechen": "tʃə'tʃen",
    "chimpanzee": ",tʃimpən'zi:",
    "cliche": "'kli:ʃei",
    "Clio": "'klaiəu",
    "colander": "'kʌləndə",
    "Colombia": "kə'lɒmbiə",
    "Colombian": "kə'lɒmbiən",
    "comatose": "'kɒmətəus",
    "comity": "'kɒmiti",
    "communal": "'kɒmjunəl",
    "compatriot": "kəm'pætriət",
    "complaisance": "kəm'pleizəns",
    "confidant": ",kɒnfi'dænt",
    "conjure": "'kʌndʒə",
    "consort": "'kɒnsɔ:t",
    "constable": "'kʌnstəbl",
    "contrite": "'kɒntrait",
    "cornet": "'kɔ:nit",
    "corvet": "kɔ:'vet",
    "Coventry": "'kɒvəntri",
    "covert": "'kʌvət",
    "crochet": "'krəuʃei",
    "Crompton": "'krʌmptən",
    "culinary": "'kʌlinəri",
    "cyclone": "'saikləun",
    "cynosure": "'sinə,zjuə",
    "Czechoslovakia": ",tʃekəusləu'vækiə",
    "Darren": "'dærən",
    "debark": "di'bɑ:k",
    "debris": "'deibri:",
    "dehydrated": ",di:hai'dreitid",
    "demarcate": "'di:mɑ:keit",
    "demiss": "'demis",
    "depot": "'depəu",
    "derby": "'dɑ:bi",
    "Derbyshire": "'dɑ:biʃiə",
    "desecrate": "'desikreit",
    "despicable": "'despikəbl",
    "desuetude": "di'sju:itju:d",
    "detailed": "'di:teild",
    "deterioration": "di,tiəriə'reiʃən",
    "Devonshire": "'devənʃiə",
    "dieter": "'daiətə",
    "dobie": "'dəubi",
    "docile": "'dəusail",
    "dour": "duə",
    "dumbfound": "dʌm'faund",
    "Dundas": "dʌn'dæs",
    "Dunedin": "dʌ'ni:din",
    "Dunkirk": "dʌn'kə:k",
    "duress": "djuə'reis",
    "ebullience": "i'bʌljəns",
    "Edie": "'i:di",
    "egoism": "'egəuizm",
    "egotist": "'egəutist",
    "egress": "'i:gres",
    "eh": "ei",
    "elongate": "'i:lɒŋgeit",
    "Emilia": "i'miliə",
    "Emlyn": "'emlin",
    "employee": ",emplɔi'i:",
    "empyreal": ",empai'ri:əl",
    "encomium": "en'kəumjəm",
    "endurance": "in'djuərəns",
    "enervate": "'enəveit",
    "espy": "i'spai",
    "excitability": "ik,saitə'biliti",
    "explicable": "'eksplikəbl",
    "extant": "ek'stænt",
    "extricable": "'ekstrikəbl",
    "falcon": "'fɔ:lkən",
    "falconer": "'fɔ:lkənə",
    "falsehood": "'fɔ:lshud",
    "familiarity": "fə,mili'æriti",
    "feral": "'fiərəl",
    "fetish": "'fi:tiʃ",
    "Fiji": "fi:'dʒi:",
    "fillet": "'filit",
    "foment": "fəu'ment",
    "foreknowledge": "'fɔ:nɒlidʒ",
    "forty-niner": ",fɔ:ti'nainə",
    "Freda": "'fri:də",
    "Freudian": "'frɔidiən",
    "from": "frɒm",
    "frontier": "'frʌntjə",
    "fulcrum": "'fʌlkrəm",
    "fulminate": "'fʌlmineit",
    "galvanization": ",gælvənai'zeiʃən",
    "Gandhi": "'gændi:",
    "garage": "'gærɑ:ʒ",
    "gaucherie": "'gəuʃəri:",
    "genealogy": ",dʒi:ni'ælədʒi",
    "genuflect": "'dʒenjuflekt",
    "gratis": "'greitis",
    "grimace": "gri'meis",
    "Guyana": "gai'ænə",
    "harass": "'hærəs",
    "harassment": "'hærəsmənt",
    "hemophilia": ",hi:mə'filiə",
    "herculean": ",hə:kju:'ljən",
    "Hezbollah": ",hezbə'lɑ:",
    "hirsute": "'hə:sju:t",
    "hysteria": "his'tiəriə",
    "Ianthe": "ai'ænθi",
    "idyll": "'idil",
    "impecunious": ",impi'kju:njəs",
    "impolitic": "im'pɒlitik",
    "improviser": "'imprəvaizə",
    "inculpate": "'inkʌlpeit",
    "inebriate": "i'ni:briət",
    "infiltrate": "in'filtreit",
    "instantaneous": ",instən'teinjəs",
    "internecine": ",intə'ni:sain",
    "irate": "'aireit",
    "Islamic": "iz'læmik",
    "Islamist": "iz'lɑ:mist",
    "Isobel": "'izəbel",
    "Janata": "'dʒʌnətɑ:",
    "Jekyll": "'dʒi:kil",
    "kindy": "'kindi",
    "Kyoto": "ki'əutəu",
    "Lagos": "'lɑ:gəs",
    "lamentable": "'læməntəbl",
    "lipid": "'lipid",
    "loth": "ləuθ",
    "Lothian": "'ləuðiən",
    "Mainz": "maints",
    "Malay": "mə'lei",
    "margarine": ",mɑ:dʒə'ri:n",
    "marijuana": ",mæriju'ɑ:nə",
    "Marseille": "mɑ:'sei",
    "Marseilles": "mɑ:'seilz",
    "martinet": ",mɑ:ti'net",
    "Masai": "mɑ:'sai",
    "massage": "'mæsɑ:ʒ",
    "Matisse": "mə'ti:s",
    "mauve": "məuv",
    "Maya": "'mɑ:jə",
    "Mayan": "'mɑ:jən",
    "medieval": ",medi'i:vl",
    "microcomputer": ",maikrəu'kɒmpjutə",
    "microprocessor": ",maikrəu'prəusesə",
    "milieu": "'mi:ljə:",
    "minutely": "mai'nju:tli",
    "mirage": "'mirɑ:ʒ",
    "miscellany": "mi'seləni",
    "monetary": "'mʌnitəri",
    "Montenegro": ",mɒnti'ni:grəu",
    "mony": "'mɒni",
    "mortification": ",mɔ:tifi'keiʃən",
    "Mosley": "'mɒzli",
    "mundane": "'mʌndein",
    "Nahum": "'neiəm",
    "Namibia": "nə'mi:biə",
    "narcissism": "nɑ:'sisizm",
    "narcissist": "nɑ:'sisist",
    "nascent": "'næsnt",
    "Nevis": "'ni:vis",
    "Newfoundland": ",nju:fənd'lænd",
    "nonpareil": "'nɒnpərəl",
    "nuance": "nju:'ɑ:ns",
    "obfuscate": "ɒb'fʌskeit",
    "obverse": "'ɒbvə:s",
    "oday": "'əudei",
    "Oedipus": "'i:dipəs",
    "of": "ɒv",
    "oligarch": "'ɒligɑ:k",
    "onerous": "'ɒnərəs",
    "Osman": "ɒz'mɑ:n",
    "Pablo": "'pæbləu",
    "panache": "pə'næʃ",
    "pasta": "'pæstə",
    "patina": "'pætinə",
    "patricide": "'pætrisaid",
    "patzer": "'pɑ:tsə",
    "Pauline": "'pɔ:lain",
    "perfume": "'pə:fju:m",
    "Peronist": "pə'rəunist",
    "picturesque": ",piktʃə'resk",
    "placate": "plə'keit",
    "polk": "pɒlk",
    "potpourri": "pəu'puri(:)",
    "preamble": "'pri:æmbl",
    "precedence": "pri'si:dns",
    "prelude": "'prelju:d",
    "premier": "'pri:mjə",
    "prescience": "'presiəns",
    "primarily": "'praimərili",
    "proceeds": "'prəusi:dz",
    "processing": "'prəusesiŋ",
    "produce": "'prɒdju:s",
    "progress": "'prəugres",
    "prolix": "'prəuliks",
    "Provence": "prɒ'vɑ:ns",
    "provost": "'prɒvəst",
    "pueblo": "pu'ebləu",
    "puerile": "'pjuərail",
    "pugnacious": "pʌg'neiʃəs",
    "Purcell": "'pə:sl",
    "pyromania": ",pairə'meiniə",
    "quaff": "kwæf",
    "raconteur": "rækɒn'tə:",
    "rapprochement": "ræ'prɒʃmə:ŋ",
    "recourse": "ri'kɔ:s",
    "refugee": ",refju'dʒi:",
    "Regina": "ri'dʒainə",
    "renaissance": "ri'neisəns",
    "renege": "ri'ni:g",
    "repatriate": "ri:'pætrieit",
    "requite": "ri'kwait",
    "researcher": "ri:'sə:tʃə",
    "resource": "ri'sɔ:s",
    "respiratory": "ri'spaiərətəri",
    "rewind": "ri:'waind",
    "ribald": "'ribɔ:ld",
    "Rousseau": "'ru:səu",
    "sacrilegious": ",sækri'lidʒəs",
    "Sahara": "sə'hɑ:rə",
    "saline": "'seilain",
    "salon": "'sælɔ:ŋ",
    "salve": "sælv",
    "Sara": "'sɑ:rə",
    "Sardinia": "sɑ:'dinjə",
    "savant": "'sævənt",
    "scenario": "si'nɑ:riəu",
    "schmutz": "ʃmuts",
    "secretive": "si'kri:tiv",
    "seventeen": "sevn'ti:n",
    "seventeenth": "sevn'ti:nθ",
    "Seychelles": "sei'ʃelz",
    "shant": "ʃænt",
    "Shrewsbury": "'ʃrəuzbəri",
    "Slavic": "'slævik",
    "Slovakia": "sləu'vækiə",
    "sojourn": "'sɒdʒə:n",
    "somatic": "səu'mætik",
    "sonorous": "səu'nɔ:rəs",
    "spectator": "spek'teitə",
    "sri": "sri",
    "stereo": "'stiəriəu",
    "stereotype": "'stiəriətaip",
    "stratum": "'streitəm",
    "subspecies": "'sʌb,spi:ʃi:z",
    "summarily": "'sʌmərili",
    "superfluous": "sju'pə:fluəs",
    "surmise": "'sə:maiz",
    "Talbot": "'tɔ:lbət",
    "Tanzanian": ",tænzə'ni:ən",
    "tara": "tə'rɑ:",
    "tata": ",tæ'tɑ:",
    "terrain": "'terein",
    "thereof": ",ðɛər'ɒv",
    "Timor": "'ti:mɔ:",
    "tirade": "'taireid",
    "tolly": "'tɒli",
    "Tolstoy": "'tɒlstɔi",
    "tournament": "'tə:nəmənt",
    "Transvaal": "'trænzvɑ:l",
    "undisputable": ",ʌndis'pju:təbl",
    "unkempt": "'ʌnkempt",
    "untoward": "ʌn'təuəd",
    "up-to-date": "'ʌptə'deit",
    "vacate": "və'keit",
    "variegation": ",vɛəri'geiʃən",
    "Verdun": "'vedʌn",
    "Versailles": "veə'sai",
    "Vietnam": ",vjet'næm",
    "vitiate": "'viʃieit",
    "Wark": "wɑ:k",
    "Weber": "'wi:bə",
    "what": "hwɒt",
    "whereby": "(h)weə'bai",
    "wizen": "'wizn",
    "wizened": "'wiznd",
    "Woburn": "'wəubən",
    "Wolsey": "'wulzi",
    "wrath": "rɔ:θ",
    "wuss": "wus",
    "Yeo": "jəu",
    "Yoruba": "'jɑ:rubə",
    "Zaire": "zə'i:rə",
    "zenith": "'zeniθ",
}

# British lines whose main stress is not CMU's (the American one), reviewed
# and found good British forms (word → the transcription accepted); the
# primary-stress check leaves them out. Names keep the stress ECDICT gives
# them where no British source says otherwise.
BRITISH_STRESS = {
    # the British stress (Oxford, GCIDE) where CMU has the American one
    "capsize": "kæp'saiz",
    "circumscribe": "'sə:kəmskraib",
    "diagnose": "'daiəgnəuz",
    "dossier": "'dɒsiei",
    "exchequer": "iks'tʃekə",
    "exculpate": "'ekskʌlpeit",
    "execrable": "'eksikrəbl",
    "exponent": "ik'spəunənt",
    "figurine": "'figjuri:n",
    "frustrating": "frʌ'streitiŋ",
    "gainsay": "gein'sei",
    "headquarters": "hed'kwɔ:təz",
    "hieroglyph": "'haiərəglif",
    "impious": "'impiəs",
    "infrastructure": "'infrəstrʌktʃə",
    "inventory": "'invəntəri",
    "malcontent": "'mælkəntent",
    "narrate": "nə'reit",
    "nonchalant": "'nɒnʃələnt",
    "potboiler": "'pɒtbɔilə",
    "preempt": "pri:'empt",
    "remunerate": "ri'mju:nəreit",
    "retort": "ri'tɔ:t",
    "serrated": "se'reitid",
    "stockade": "stɒ'keid",
    "stonewall": "stəun'wɔ:l",
    "superstar": "'sju:pəstɑ:",
    "toupee": "'tu:pei",
    "understatement": "ʌndə'steitmənt",
    "unite": "ju:'nait",
    "upbraid": "ʌp'breid",
    "vaccine": "'væksi:n",
    "waylay": "wei'lei",
    "well-being": "'welbiiŋ",
    # -arily with the British stress on the first syllable (CMU: -'erəli)
    "customarily": "'kʌstəmərili",
    "necessarily": "'nesisərili",
    "ordinarily": "'ɔ:dinərili",
    "temporarily": "'tempərərəli",
    # the adverb's main stress on its stem, as the adjective's (CMU: on -lu:t)
    "absolutely": "'æbsəlu:tli",
    "extraordinarily": "ik'strɔ:dinərili",
    # names, as ECDICT stresses them
    "Budapest": "bju:də'pest",
    "Canberra": "'kænbərə",
    "Carlyle": "kɑ:'lail",
    "Lyell": "'laiəl",
    "Maastricht": "mɑ:s'trikt",
    "Madeleine": "'mædəlin",
    "Mitsubishi": "mi'tsubiʃi",
    "Superfund": "'sju:pəfʌnd",
    "Uzbekistan": ",uzbeki'stɑ:n",
    "Westminster": "'westminstə",
}


if __name__ == "__main__":
    sys.exit(main())

