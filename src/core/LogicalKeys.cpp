/*
 * Maps between stored key ids, Qt key codes and display labels. A character's id is its lower-case
 * code point and its label the upper-case form; keys without a character come from one fixed table
 * searched linearly. byId and qtKeyFor consult the table before treating an id as a character.
 */
#include "core/LogicalKeys.h"

#include <QChar>
#include <QHash>
#include <QList>

#include <algorithm>

namespace {

// A qtKey of 0 means Qt has no code for the key: fromQtKey never yields such a row and qtKeyFor
// returns 0 for it.
struct NamedKey
{
    quint64 id;
    int qtKey;
    const char *label;
};

// Keys without a character. The ids of the arrows, Enter, Escape, Tab,
// Backspace and the twelve modifiers are fixed by the stored bindings; the
// rest follow the same ranges. Qt has no left/right modifier codes, so the
// sided modifiers map to no Qt key (they are known, never produced).
constexpr NamedKey kNamedKeys[] = {
    {0x100000008, Qt::Key_Backspace, "Backspace"},
    {0x100000009, Qt::Key_Tab, "Tab"},
    {0x10000000D, Qt::Key_Return, "Enter"},
    {0x10000001B, Qt::Key_Escape, "Escape"},
    {0x10000007F, Qt::Key_Delete, "Delete"},
    {0x100000104, Qt::Key_CapsLock, "Caps Lock"},
    {0x10000010A, Qt::Key_NumLock, "Num Lock"},
    {0x10000010C, Qt::Key_ScrollLock, "Scroll Lock"},
    {0x100000301, Qt::Key_Down, "Arrow Down"},
    {0x100000302, Qt::Key_Left, "Arrow Left"},
    {0x100000303, Qt::Key_Right, "Arrow Right"},
    {0x100000304, Qt::Key_Up, "Arrow Up"},
    {0x100000305, Qt::Key_End, "End"},
    {0x100000306, Qt::Key_Home, "Home"},
    {0x100000307, Qt::Key_PageDown, "Page Down"},
    {0x100000308, Qt::Key_PageUp, "Page Up"},
    {0x100000407, Qt::Key_Insert, "Insert"},
    {0x100000505, Qt::Key_Menu, "Context Menu"},
    {0x100000509, Qt::Key_Pause, "Pause"},
    {0x100000608, Qt::Key_Print, "Print Screen"},
    {0x100000801, Qt::Key_F1, "F1"},
    {0x100000802, Qt::Key_F2, "F2"},
    {0x100000803, Qt::Key_F3, "F3"},
    {0x100000804, Qt::Key_F4, "F4"},
    {0x100000805, Qt::Key_F5, "F5"},
    {0x100000806, Qt::Key_F6, "F6"},
    {0x100000807, Qt::Key_F7, "F7"},
    {0x100000808, Qt::Key_F8, "F8"},
    {0x100000809, Qt::Key_F9, "F9"},
    {0x10000080A, Qt::Key_F10, "F10"},
    {0x10000080B, Qt::Key_F11, "F11"},
    {0x10000080C, Qt::Key_F12, "F12"},
    {0x200000100, 0, "Control Left"},
    {0x200000101, 0, "Control Right"},
    {0x200000102, 0, "Shift Left"},
    {0x200000103, 0, "Shift Right"},
    {0x200000104, 0, "Alt Left"},
    {0x200000105, 0, "Alt Right"},
    {0x200000106, 0, "Meta Left"},
    {0x200000107, 0, "Meta Right"},
    {0x2000001F0, Qt::Key_Control, "Control"},
    {0x2000001F2, Qt::Key_Shift, "Shift"},
    {0x2000001F4, Qt::Key_Alt, "Alt"},
    {0x2000001F6, Qt::Key_Meta, "Meta"},
};

LogicalKey toKey(const NamedKey &named)
{
    return {named.id, QString::fromLatin1(named.label)};
}

const NamedKey *namedById(quint64 id)
{
    const auto *end = std::end(kNamedKeys);
    const auto *found = std::find_if(std::begin(kNamedKeys), end, [id](const NamedKey &k) { return k.id == id; });
    return found == end ? nullptr : found;
}

// Only printable, non-upper-case, non-surrogate code points count, so an upper-case letter's code
// is rejected; ids above 0x10FFFF are outside Unicode.
bool isCharacterId(quint64 id)
{
    if (id > 0x10FFFF)
        return false;
    const auto cp = char32_t(id);
    return QChar::isPrint(cp) && !QChar::isUpper(cp) && !QChar::isSurrogate(cp);
}

} // namespace

namespace LogicalKeys {

LogicalKey character(char32_t codePoint)
{
    // Example: 'A' and 'a' both give id 0x61 with the label "A".
    const char32_t lower = QChar::toLower(codePoint);
    const char32_t upper = QChar::toUpper(codePoint);
    return {quint64(lower), QString::fromUcs4(&upper, 1)};
}

std::optional<LogicalKey> byId(quint64 id)
{
    // Every table id is above 0x10FFFF, so no named key can collide with a character id.
    if (const NamedKey *named = namedById(id))
        return toKey(*named);
    if (isCharacterId(id))
        return character(char32_t(id));
    return std::nullopt;
}

std::optional<LogicalKey> fromQtKey(int qtKey)
{
    // Keypad Enter and Shift+Tab's Backtab fold into the same ids as Return and Tab.
    if (qtKey == Qt::Key_Enter)
        qtKey = Qt::Key_Return;
    if (qtKey == Qt::Key_Backtab)
        qtKey = Qt::Key_Tab;
    // Qt codes below Key_Escape are Unicode values, with letters given in upper case; character
    // lowers them so the id passes isCharacterId, and a non-printable code yields no key.
    if (qtKey > 0 && qtKey < Qt::Key_Escape) {
        const LogicalKey key = character(char32_t(qtKey));
        if (isCharacterId(key.id))
            return key;
        return std::nullopt;
    }
    // The sided modifier rows carry 0 and are skipped, so Qt's Key_Control maps to plain Control.
    for (const NamedKey &named : kNamedKeys)
        if (named.qtKey != 0 && named.qtKey == qtKey)
            return toKey(named);
    return std::nullopt;
}

int qtKeyFor(quint64 id)
{
    if (const NamedKey *named = namedById(id))
        return named->qtKey;
    // An id neither in the table nor a character gives 0.
    if (!isCharacterId(id))
        return 0;
    // Qt names letter keys by their upper-case code.
    return int(QChar::toUpper(char32_t(id)));
}

QList<LogicalKey> namedKeys()
{
    QList<LogicalKey> keys;
    // In table order, including the sided modifiers that have no Qt key.
    for (const NamedKey &named : kNamedKeys)
        keys.append(toKey(named));
    return keys;
}

} // namespace LogicalKeys
