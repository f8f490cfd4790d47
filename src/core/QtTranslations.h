#pragma once

class QObject;
class QTranslator;

// Qt's own texts (standard buttons, the file picker, context menus) in the
// interface's language, from the translations the system's Qt ships
// (Debian: qt6-translations-l10n).
namespace QtTranslations {
// Installs Qt's simplified-Chinese translations on the application, owned by
// `owner`, with the few texts the shipped catalogue lacks (the file picker's
// types) in a second translator owned by the first. Returns the catalogue's
// translator, or nullptr (after a console line) when the system has none:
// Qt's texts then stay in English.
QTranslator *installChinese(QObject *owner);
} // namespace QtTranslations
