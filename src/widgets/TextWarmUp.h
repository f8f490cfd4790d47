#pragma once

class QFont;
class QString;

// The first paint of a text in a font face or size not drawn before loads
// that face (and the fallback face of its Chinese characters) and draws each
// glyph: milliseconds each on the interface thread. A screen about to be
// shown has this done for its texts while the screen before it waits.
namespace TextWarmUp {

// Draws `text` in `font` once, out of sight: the faces and the glyphs are
// ready for the next paint of the same text in the same font.
void draw(const QFont &font, const QString &text);

} // namespace TextWarmUp
