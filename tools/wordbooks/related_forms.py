"""The gloss an inflected form shows among a word's related words.

ECDICT glosses many inflected forms with the first meanings of their stem
whatever class those meanings are: "cabbed" 出租车 (the noun cab), "negatived"
消极的 (the adjective negative), "hearties" 亲切的 (the adjective hearty on the
plural of the noun). A form shows a meaning of its own class: the past tense,
the participles and the third person a verb's, the plural a noun's. A form
glossed with its stem's meaning of another class takes instead the stem's
first line of the form's class, and is left out when the stem has none.
"""

import re

from ecdict_source import POS_GROUP, is_web_line, parse_translation

# The word classes an inflected form of each of ECDICT's exchange codes is of:
# past tense, past participle, present participle, third person, plural.
FORM_GROUPS = {"p": "v", "d": "v", "i": "v", "3": "v", "s": "n"}

_MEANING_SPLIT_RE = re.compile(r"\s*[,，；;]\s*")
# ECDICT's note naming the stem ("( cab的过去式和过去分词 )", "（golf的第三人称单数形式）").
_STEM_NOTE_RE = re.compile(r"[(（][^()（）]*的[^()（）]*[)）]")
# Labels in front of a meaning ("<口>妈妈", "[医]干尸").
_LABEL_RE = re.compile(r"^(?:<[^>]*>|\[[^\]]*\]|〈[^〉]*〉)\s*")


def meanings(text):
    """The meanings of a Chinese line, without labels and notes."""
    text = _STEM_NOTE_RE.sub("", text)
    out = []
    for part in _MEANING_SPLIT_RE.split(text):
        part = _LABEL_RE.sub("", part.strip()).strip()
        if part:
            out.append(part)
    return out


def class_lines(record):
    """{word-class group: its Chinese lines} of a record's labelled lines."""
    out = {}
    for pos, text in parse_translation(record):
        group = POS_GROUP.get(pos)
        if group and not is_web_line(text):
            out.setdefault(group, []).append((pos, text))
    return out


class MeaningClasses:
    """Which word classes each Chinese meaning glosses anywhere in ECDICT
    ("出租车" only nouns, "调查" nouns and verbs)."""

    def __init__(self, records):
        self.groups = {}
        for rec in records:
            # (not the forms' own lines, which are of any class: "cabbed" 出租车)
            if rec.is_inflection():
                continue
            for group, lines in class_lines(rec).items():
                for _, text in lines:
                    if _STEM_NOTE_RE.search(text):
                        continue
                    for m in meanings(text):
                        seen = self.groups.get(m)
                        if seen is None:
                            self.groups[m] = {group}
                        else:
                            seen.add(group)

    def glosses(self, meaning, group):
        return group in self.groups.get(meaning, ())

    def only(self, meaning, group):
        return self.groups.get(meaning) == {group}


def lemma_group(codes):
    """The word class whose gloss the stem of an inflected head word shows,
    by ECDICT's codes of what the head word is ("bearing" 1:i, the verb
    bear 忍受, not the animal 熊): a verb's for its forms, a noun's for a
    plural; None when the word is both ("bears" 1:s3)."""
    groups = {FORM_GROUPS.get(c, "adj" if c in "rt" else None) for c in codes}
    return groups.pop() if len(groups) == 1 else None


def form_groups(stem, form):
    """The word classes `form` is of as an inflection of the record `stem`
    (empty when ECDICT does not give it as one): "focuses" is the plural and
    the third person of "focus"."""
    low = form.lower()
    return {FORM_GROUPS[c] for c, v in stem.exchange.items() if c in FORM_GROUPS and v.lower() == low}


def of_another_class(stem, groups, label, gloss, classes):
    """Whether the first meaning of an inflected form's `gloss` (its line
    labelled `label`) is of another class than the form's `groups`: a
    meaning of its stem's adjective lines and of none of its lines of the
    form's classes ("negatived" 消极的, "neared" 近的); one of the stem's lines
    of another class that no word of the form's classes has anywhere in
    ECDICT ("cabbed" 出租车; but "surveyed" 调查, which verbs have); or, on a
    line not labelled an adjective, a meaning ECDICT gives adjectives only
    ("hearties" 亲切的; but "exiled" adj. 放逐的, a participle's own), or one
    made with 的 that no word of the form's classes has on a line labelled
    another class ("occulted" v. 玄奥的; but "nuanced" 有细微差别的)."""
    first = meanings(gloss)
    if not first or not groups:
        return False
    first = first[0]
    lines = class_lines(stem)

    def stem_has(group):
        return any(first in meanings(text) for _, text in lines.get(group, ()))

    if any(stem_has(g) for g in groups):
        return False
    if "adj" not in groups and (stem_has("adj") or POS_GROUP.get(label) != "adj" and (
            classes.only(first, "adj") or label and first.endswith("的")
            and not any(classes.glosses(first, g) for g in groups))):
        return True
    others = [g for g in ("n", "v", "adj", "adv") if g not in groups and stem_has(g)]
    return bool(others) and not any(classes.glosses(first, g) for g in groups)


def own_class_gloss(stem, groups):
    """The stem's first line of one of the form's classes, as (its label,
    the line): the gloss an inflected form takes in place of one of another
    class; None when the stem has no such line."""
    for pos, text in parse_translation(stem):
        if POS_GROUP.get(pos) in groups and not is_web_line(text):
            # (a line of two labels keeps the second: "vi.vt. 邻近")
            return pos, _LEAD_LABEL_RE.sub("", text)
    return None


_LEAD_LABEL_RE = re.compile(r"^(?:(?:vt|vi|v|n|adj|a)\.\s*)+")
