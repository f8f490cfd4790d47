#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// A key as the app names it, independent of the keyboard layout: a key that
// types a character has that character's code point (letters in lower case,
// Space 0x20); other keys have ids from 0x100000000 up, modifiers from
// 0x200000000 up. Stored shortcut bindings hold these ids, so they never change.
struct LogicalKey
{
    quint64 id = 0;
    // The key's own label: the character in upper case, or the key's name.
    QString label;

    bool operator==(const LogicalKey &other) const { return id == other.id; }
};

namespace LogicalKeys {

inline constexpr quint64 backspace = 0x100000008;
inline constexpr quint64 tab = 0x100000009;
inline constexpr quint64 enter = 0x10000000D;
inline constexpr quint64 escape = 0x10000001B;
inline constexpr quint64 arrowDown = 0x100000301;
inline constexpr quint64 arrowLeft = 0x100000302;
inline constexpr quint64 arrowRight = 0x100000303;
inline constexpr quint64 arrowUp = 0x100000304;
inline constexpr quint64 space = 0x20;

inline constexpr quint64 control = 0x2000001F0;
inline constexpr quint64 controlLeft = 0x200000100;
inline constexpr quint64 controlRight = 0x200000101;
inline constexpr quint64 shift = 0x2000001F2;
inline constexpr quint64 shiftLeft = 0x200000102;
inline constexpr quint64 shiftRight = 0x200000103;
inline constexpr quint64 alt = 0x2000001F4;
inline constexpr quint64 altLeft = 0x200000104;
inline constexpr quint64 altRight = 0x200000105;
inline constexpr quint64 meta = 0x2000001F6;
inline constexpr quint64 metaLeft = 0x200000106;
inline constexpr quint64 metaRight = 0x200000107;

// The known key with that id, or none: character keys for printable code
// points (letters only in lower case), and the named keys of the table.
std::optional<LogicalKey> byId(quint64 id);

// The key a Qt key code (Qt::Key, without modifiers) stands for; none for
// codes the table does not name.
std::optional<LogicalKey> fromQtKey(int qtKey);

// The Qt key code of a known key id (0 when there is none); fromQtKey of the
// result gives the key back.
int qtKeyFor(quint64 id);

// Every named (non-character) key of the table, in id order.
QList<LogicalKey> namedKeys();

// The key for a letter or another character that a key types.
LogicalKey character(char32_t codePoint);

} // namespace LogicalKeys
