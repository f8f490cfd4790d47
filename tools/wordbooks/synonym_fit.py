"""Synonyms a learner may take for the head word on its line.

WordNet's synsets hold spelling variants ("despatch", "dispatch"), words of
another class used in this one only now and then ("part" as an adverb of
"partially", the dated noun "employ" of "employment"), sport senses ("safety"
as a base hit) and rare senses of common words ("subdivision" as a branch of
an organisation, "constitute" as to appoint). The rules here leave those out.
"""

import re

from ecdict_source import POS_GROUP, is_web_line
from wordnet_source import lookup_key

_MEANING_SPLIT_RE = re.compile(r"\s*[,，；;]\s*")
_VOWELS = frozenset("aeiouy")
# WordNet's glosses of a sense of a game ("(baseball) the successful act of
# striking a baseball ...").
_SPORT_RE = re.compile(r"^\((?:baseball|football|American football|soccer|cricket|tennis|golf|basketball|"
                       r"ice hockey|hockey|boxing|wrestling|sports?|chess|bridge|poker|rugby|volleyball|"
                       r"fencing|bowling|billiards|skiing|swimming|racing|horse racing|track and field)\)")


def first_meaning(lines):
    for line in lines:
        for part in _MEANING_SPLIT_RE.split(line):
            part = re.sub(r"^(?:<[^>]*>|\[[^\]]*\])\s*", "", part).strip()
            if part:
                return part
    return None


def vowel_variant(word, other):
    """Whether two words differ only in one vowel ("despatch", "dispatch";
    "enquire", "inquire")."""
    a, b = word.lower(), other.lower()
    if len(a) != len(b) or a == b:
        return False
    diff = [(x, y) for x, y in zip(a, b) if x != y]
    return len(diff) == 1 and set(diff[0]) <= _VOWELS


def class_tags(wn, word, group):
    """How often WordNet's concordance tagged `word` in one word class."""
    return sum(wn.sense_tags.get((lookup_key(word), group), {}).values())


# How many times more often WordNet's texts may use a word in another class
# than in the class of the line.
RARE_CLASS = 20
# (where they use it at all that often in its other class)
USED_CLASS = 10
# A single word ranked this many times lower than the head word in ECDICT's
# corpora, and below RARE_RANK, is too rare to offer in its place ("prowess"
# of "art").
RARE_WORD = 20
RARE_RANK = 8000
_GROUPS = ("n", "v", "adj", "adv")


def usable(wn, head, word, syn, group, line, other_rec, usable_trans, shared_meaning, head_rank, rank):
    """Whether `word` of the synset `syn` may stand as a synonym of `head`
    on its Chinese `line`:
    - not the head word in another spelling: one vowel apart, with the same
      first meaning ("dispatch" 派遣 of "despatch" 派遣);
    - not a sense of a game ("base hit" of "safety");
    - a word WordNet's texts use in this class at least a twentieth as
      often as in another ("part" as an adverb, "employ" as a noun, are
      not), and not far rarer than the head word ("prowess" of "art");
    - in a sense that is not its first one and that WordNet's texts use
      once at most, only where its own first meaning shares one with the
      line ("subdivision" 细分 is no branch 树枝, 分部; "constitute" 组成 no
      appoint 任命)."""
    if _SPORT_RE.match(syn.gloss):
        return False
    lines = [t for p, t in usable_trans(other_rec) if not is_web_line(t)] if other_rec is not None else []
    own_first = first_meaning(lines)
    if vowel_variant(head, word) and own_first == first_meaning([line]):
        return False
    if " " not in word:
        # (WordNet's texts' use of the word by class: "part" 234 times a
        # noun, 11 an adverb; "employ" 56 times a verb, once a noun)
        most = max(class_tags(wn, word, g) for g in _GROUPS)
        if most >= USED_CLASS and class_tags(wn, word, group) * RARE_CLASS < most:
            return False
        if other_rec is not None and 0 < head_rank * RARE_WORD < rank(other_rec) and rank(other_rec) > RARE_RANK:
            return False
    offsets = [s.offset for s in wn.senses(word, group)]
    if syn.offset in offsets and offsets[0] != syn.offset and wn.sense_count(word, syn) <= 1:
        if own_first is None or shared_meaning(own_first, [line]) is None:
            return False
    return True
