"""Breakdowns reviewed by hand: the words whose split the tables cannot
find. (root text, word) -> the breakdown, which must still spell the word by
the rule of spelling.py, or None to leave the word out of that root because
no honest split into glossed parts exists.
"""

REVIEWED = {
}
