#!/usr/bin/env python3
"""Check the phonetics of the shipped word books and career lists.

    python3 tools/wordbooks/check_phonetics.py --cmu /tmp/phon/package/index.js \
        [--assets assets] [--all]

--cmu is the `index.js` of the npm package `cmu-pronouncing-dictionary`
(the CMU Pronouncing Dictionary in ARPAbet); without it only the form of
each transcription is checked. Prints one line per flagged head word:
the word, its transcription, what is wrong and the CMU forms. Words the
reviewed table REVIEWED_VARIANTS accepts are left out unless --all is given.
Exits with status 1 when anything is flagged.

Two checks:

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


def load_cmu(path):
    cmu = {}
    entry = re.compile(r'\s*"([^"]+)": "([^"]+)",?$')
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = entry.match(line)
            if m:
                word = re.sub(r"\(\d+\)$", "", m.group(1))
                cmu.setdefault(word, []).append(m.group(2))
    return cmu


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
    found, words = {}, set()
    pattern = os.path.join(assets, "word", "dict-master", "book", "**", "*.json")
    for path in sorted(glob.glob(pattern, recursive=True)):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if not line.strip():
                    continue
                entry = json.loads(line)
                words.add(entry["headWord"])
                body = entry["content"]["word"].get("content", {})
                for key in ("usphone", "ukphone"):
                    if body.get(key):
                        found.setdefault(entry["headWord"], set()).add(body[key])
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
    return found, words


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--cmu", help="index.js of the cmu-pronouncing-dictionary package")
    ap.add_argument("--assets", default="assets")
    ap.add_argument("--all", action="store_true", help="also list reviewed variants")
    args = ap.parse_args(argv)

    cmu = load_cmu(args.cmu) if args.cmu else {}
    phonetics, words = book_phonetics(args.assets)
    flagged = compared = 0
    for word in sorted(phonetics, key=lambda w: (w.lower(), w)):
        for phone in sorted(phonetics[word]):
            probs = form_problems(phone)
            prons = cmu_prons(cmu, word)
            if prons:
                compared += 1
                if not probs and (args.all or REVIEWED_VARIANTS.get(word) != phone):
                    probs = consonant_problems(word, phone, prons)
            if probs:
                flagged += 1
                print("%s\t%s\t%s\t%s" % (word, phone, "; ".join(probs), " | ".join(prons)))
    for word in sorted(PHONETICS):
        if word not in words:
            flagged += 1
            print("%s\t\tin the corrections table but in no book or career list" % word)
    print("%d transcriptions, %d compared with CMU, %d flagged"
          % (sum(len(v) for v in phonetics.values()), compared, flagged), file=sys.stderr)
    return 1 if flagged else 0


# Transcriptions the consonant check flags that review found good: another
# accepted pronunciation, a British form CMU lacks, or a spelling whose
# letters the check cannot see (word → the transcription accepted).
REVIEWED_VARIANTS = {
    "ab initio": ".æbi'niʃiəu",  # British, CMU has the Latin t
    "algae": "'ælgi:",  # g and dʒ both good
    "amateurish": ".æmə'tə:riʃ",  # British
    "argot": "'ɑ:gəu",  # French, British
    "assiduous": "ə'sidjuəs",  # British
    "au courant": "ˌəʊku:ˈrɑ:ŋ",  # French
    "au fait": "əu'fe",  # French
    "Auschwitz": "'auʃ,vits",  # German
    "barrage": "'bærɑ:dʒ",  # British
    "Basle": "bɑ:l",  # British
    "Beijing": "beidʒiŋ",  # dʒ is the better form
    "Berger": "'bə:dʒə",  # name, both
    "blotch": "blɒtʃ",  # tʃ against T CH
    "braggadocio": ".brægə'dəutʃiəu",  # British
    "Bundestag": "'bundəstɑ:k",  # German
    "Caesarean": "si'zɛəriən",  # British
    "chauvinistic": ".ʃəuvi'nistik",  # CMU wrong
    "chimera": "kai'miərə",  # British
    "Christmastime": "'krisməstaim",  # silent t
    "Clapham": "'klæpəm",  # British place name
    "commensurate": "kə'menʃərit",  # British
    "consortium": "kən'sɒ:tjəm",  # British
    "Echinacea": ",ekə'neiʃiə",  # British
    "ennui": "'ɒnwi:",  # British
    "espionage": ".espiə'nɑ:ʒ",  # British
    "ex officio": "eks ə'fiʃiəu",  # British
    "Flaubert": "fləu'ber",  # French
    "fracas": "'frækɑ:",  # British
    "genuine": "'dʒenjuin",  # CMU's glide
    "Goethe": "'gə:tə",  # German
    "Gothenburg": "'ɡɔθənbə:ɡ",  # British
    "grandeur": "'grændʒə",  # British
    "Greenwich": "'grinidʒ",  # British
    "Haitian": "'heitiən",  # both
    "Halloween": ".hæləu'i:n",  # British
    "Hinduism": "'hinduizm",  # British
    "in absentia": "in æb'sentiə",  # Latin
    "inasmuch": ".inəz'mʌtʃ",  # CMU wrong
    "individualism": ".indi'vidʒuəlizm",  # British
    "inexplicable": "in'eksplikəbl",  # British
    "Kalashnikov": "kə'lɑːʃnɪkɒf",  # Russian
    "Khrushchev": "kru'ʃtʃɒf",  # Russian
    "largesse": "lɑ:'dʒes",  # British
    "leisurely": "'li:ʒəli",  # ʒ against Z
    "lieutenant": "lef'tenənt",  # British
    "Lourdes": "luəd",  # French
    "mixology": "mik'sɔlədʒi",  # CMU wrong
    "nausea": "'nɒ:ʃjə",  # British
    "Neanderthal": "ni'ændətɑ:l",  # British
    "nuptial": "'nʌpʃəl",  # British
    "outshine": ".aut'ʃain",  # CMU wrong
    "pasteurize": "'pæstəraiz",  # British
    "penchant": "'pə:ŋʃə:ŋ",  # French
    "reportage": ".repɒ:'tɑ:ʒ",  # French
    "reschedule": "ri:ʃedju:l",  # British
    "restaurant": "'restərɒŋ",  # British
    "Rosenthal": "'rəuzəntɑ:l",  # German
    "Rothschild": "'rɔθtʃaild, 'rəuʃilt",  # name, both
    "sangfroid": "sɒŋ'frwɑ:",  # French
    "schism": "'sizm",  # British
    "slough": "slau",  # the bog; slough off is another word
    "Taj": "tɑ:dʒ",  # both
    "three-dimensional": "θri:'dimenʃənəl",  # CMU's z
    "translator": "træn'leitə",  # British
    "trowel": "'trauəl",  # CMU's glide
    "Tunisia": "tju:'nisiə",  # British
    "Tunisian": "tju:'niziən",  # British
    "Valencia": "və'lenʃiə",  # British
    "willowy": "'wiləui",  # CMU's glide
}

if __name__ == "__main__":
    sys.exit(main())
