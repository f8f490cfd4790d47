"""Reading the WordNet 3.0 database files (index.*, data.*, *.exc)."""

import os
import re

# WordNet file suffixes and the word-class labels used in the books.
FILES = (("noun", "n"), ("verb", "v"), ("adj", "adj"), ("adv", "adv"))
_SS_TYPE = {"n": "n", "v": "v", "a": "adj", "s": "adj", "r": "adv"}
# The word-class digit of a sense key ("throw%2:35:00::").
_KEY_TYPE = {"1": "n", "2": "v", "3": "adj", "4": "adv", "5": "adj"}
_MARKER_RE = re.compile(r"\((?:a|p|ip)\)$")
_QUOTE_RE = re.compile(r'"([^"]+)"')

USAGE_DOMAIN_SLANG = ("07157273", "07159467")   # slang / slang expression
USAGE_DOMAIN_COLLOQUIAL = ("07075172",)          # colloquialism


def display_lemma(lemma):
    return _MARKER_RE.sub("", lemma).replace("_", " ")


def lookup_key(word):
    return word.strip().lower().replace(" ", "_")


# WordNet's generic verb frames that take an object ("Somebody ----s
# something", "Somebody ----s somebody to INFINITIVE", "Somebody ----s that
# CLAUSE" ...); the others ("Something ----s", "Somebody ----s PP",
# "Something ----s to somebody" ...) are intransitive.
TRANSITIVE_FRAMES = frozenset((5, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 24, 25, 26, 28, 29, 30,
                               31, 32, 33))


class Synset:
    __slots__ = ("offset", "pos", "words", "pointers", "gloss", "frames")

    def __init__(self, offset, pos, words, pointers, gloss, frames=()):
        self.offset = offset
        self.pos = pos            # "n", "v", "adj", "adv"
        self.words = words        # display lemmas in synset order
        self.pointers = pointers  # (symbol, offset, pos, source, target)
        self.gloss = gloss
        self.frames = frames      # verbs: (frame number, word number or 0 for all)

    def transitivity(self, word):
        """For a verb sense: (takes an object, is used without one), by
        WordNet's frames for `word` (or for the whole synset)."""
        key = lookup_key(word)
        member = next((n for n, w in enumerate(self.words, 1) if lookup_key(w) == key), None)
        nums = [f for f, w in self.frames if w == 0 or w == member]
        return (any(f in TRANSITIVE_FRAMES for f in nums),
                any(f not in TRANSITIVE_FRAMES for f in nums))

    def examples(self):
        return [m.strip() for m in _QUOTE_RE.findall(self.gloss) if m.strip()]


class WordNet:
    def __init__(self, wordnet_dir):
        self.dir = wordnet_dir
        self.index = {}      # (lemma key, pos) -> (offsets, tagged sense count)
        self.synsets = {}    # (pos, offset) -> Synset
        self.sense_tags = {}  # (lemma key, pos) -> {sense number: times tagged}
        for name, pos in FILES:
            self._read_index(name, pos)
            self._read_data(name, pos)
        self._read_counts()

    def _lines(self, name):
        with open(os.path.join(self.dir, name), encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("  ") or not line.strip():
                    continue  # licence header
                yield line.rstrip("\n")

    def _read_index(self, name, pos):
        for line in self._lines("index." + name):
            parts = line.split()
            lemma = parts[0]
            synset_cnt = int(parts[2])
            p_cnt = int(parts[3])
            tagsense_cnt = int(parts[5 + p_cnt])
            offsets = parts[6 + p_cnt:6 + p_cnt + synset_cnt]
            self.index[(lemma, pos)] = (tuple(offsets), tagsense_cnt)

    def _read_counts(self):
        """How often each sense was tagged in WordNet's semantic concordance
        (cntlist.rev: "throw%2:35:00:: 1 53", sense 1 of the verb, 53 times)."""
        path = os.path.join(self.dir, "cntlist.rev")
        if not os.path.exists(path):
            return
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                parts = line.split()
                if len(parts) != 3 or "%" not in parts[0]:
                    continue
                lemma, _, rest = parts[0].partition("%")
                pos = _KEY_TYPE.get(rest[:1])
                if pos:
                    counts = self.sense_tags.setdefault((lemma, pos), {})
                    counts[int(parts[1])] = counts.get(int(parts[1]), 0) + int(parts[2])

    def _read_data(self, name, pos):
        for line in self._lines("data." + name):
            body, _, gloss = line.partition(" | ")
            parts = body.split()
            offset = parts[0]
            w_cnt = int(parts[3], 16)
            words = []
            i = 4
            for _ in range(w_cnt):
                words.append(display_lemma(parts[i]))
                i += 2
            p_cnt = int(parts[i])
            i += 1
            pointers = []
            for _ in range(p_cnt):
                sym, off, ppos, st = parts[i:i + 4]
                pointers.append((sym, off, _SS_TYPE[ppos], int(st[:2], 16), int(st[2:], 16)))
                i += 4
            frames = []
            if pos == "v" and i < len(parts):
                for _ in range(int(parts[i])):
                    frames.append((int(parts[i + 2]), int(parts[i + 3], 16)))
                    i += 3
            self.synsets[(pos, offset)] = Synset(offset, pos, words, pointers, gloss.strip(), tuple(frames))

    def senses(self, word, pos):
        """Synsets of a word for one word class, most frequent sense first."""
        entry = self.index.get((lookup_key(word), pos))
        if not entry:
            return []
        return [self.synsets[(pos, off)] for off in entry[0] if (pos, off) in self.synsets]

    def tagged_count(self, word, pos):
        entry = self.index.get((lookup_key(word), pos))
        return entry[1] if entry else 0

    def sense_count(self, word, synset):
        """How often WordNet's concordance tagged `word` in `synset` (0 when
        never, or when the synset is not one of the word's)."""
        entry = self.index.get((lookup_key(word), synset.pos))
        if not entry or synset.offset not in entry[0]:
            return 0
        return self.sense_tags.get((lookup_key(word), synset.pos), {}).get(entry[0].index(synset.offset) + 1, 0)

    def lemmas(self, pos):
        """Every lemma key of a word class, sorted."""
        return sorted(k for (k, p) in self.index if p == pos)

    def derivation_links(self, word):
        """WordNet's derivational pointers from the senses of `word`, in
        sense order: (its sense, the target synset, the target word)."""
        key = lookup_key(word)
        out = []
        for _, pos in FILES:
            for syn in self.senses(word, pos):
                member = None
                for n, w in enumerate(syn.words, 1):
                    if lookup_key(w) == key:
                        member = n
                        break
                if member is None:
                    continue
                for sym, off, ppos, src, tgt in syn.pointers:
                    if sym != "+" or src != member:
                        continue
                    target = self.synsets.get((ppos, off))
                    if target and 0 < tgt <= len(target.words):
                        out.append((syn, target, target.words[tgt - 1]))
        return out

    def derivations(self, word):
        """Derivationally related words, in sense order, (pos, word) pairs."""
        return [(target.pos, w) for _, target, w in self.derivation_links(word)]

    def related(self, word):
        """Lower-case words that WordNet ties to `word` as derivationally
        related ("building" - "build") or as the verb of a participle."""
        key = lookup_key(word)
        out = set()
        for _, pos in FILES:
            for syn in self.senses(word, pos):
                member = None
                for n, w in enumerate(syn.words, 1):
                    if lookup_key(w) == key:
                        member = n
                        break
                if member is None:
                    continue
                for sym, off, ppos, src, tgt in syn.pointers:
                    if sym not in ("+", "<") or (src and src != member):
                        continue
                    target = self.synsets.get((ppos, off))
                    if target:
                        words = target.words[tgt - 1:tgt] if tgt else target.words
                        out.update(w.lower() for w in words)
        return out

    def domain_members(self, domain_offsets):
        """Lemmas of the synsets that a usage-domain synset lists (-u), each
        taken only when that synset is the lemma's most frequent sense in its
        word class (so a common word with one informal sense is not one).
        A pointer from the whole synset counts only for small synsets, where
        it cannot stand for just one of many members."""
        out = []
        for off in domain_offsets:
            dom = self.synsets.get(("n", off))
            if not dom:
                continue
            for sym, moff, mpos, src, tgt in dom.pointers:
                if sym != "-u":
                    continue
                member = self.synsets.get((mpos, moff))
                if not member:
                    continue
                if tgt:
                    words = member.words[tgt - 1:tgt]
                elif len(member.words) <= 3:
                    words = member.words
                else:
                    words = []
                for w in words:
                    senses = self.senses(w, mpos)
                    if senses and senses[0].offset == member.offset:
                        out.append(w)
        return out

    def exceptions(self):
        """(inflected form, [base forms]) from the *.exc files, in file order."""
        out = []
        for name, _ in FILES:
            path = os.path.join(self.dir, name + ".exc")
            if not os.path.exists(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    parts = line.split()
                    if len(parts) >= 2:
                        out.append((parts[0], parts[1:]))
        return out
