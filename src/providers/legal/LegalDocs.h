#pragma once

#include <QList>
#include <QString>

#include <optional>

// One legal document the app carries as text: shown in the legal centre's
// list and on its own page. Nothing is fetched.
struct LegalDoc
{
    QString id;
    QString title;
    QString subtitle;
    // Numbered sections separated by an empty line, hard-wrapped, ending in a
    // line break. The support mailbox stands as LegalDocs::supportEmailMarker.
    QString body;
};

// The documents in display order: the user agreement, then the privacy policy.
extern const QList<LegalDoc> kLegalDocs;

namespace LegalDocs {
inline const QString supportEmailMarker = QStringLiteral("{support_email}");
// Told instead of a mailbox when none is configured.
inline const QString noMailboxLine = QStringLiteral("请通过“意见箱”联系我们。");
// The document's body as the learner reads it, with the mailbox filled in;
// without one, the mailbox line says to use the feedback box instead, and so
// does every other mention of the official mailbox.
QString bodyWithContact(const LegalDoc &doc, const std::optional<QString> &supportEmail);
// `body` as a page shows it: each continuation line (indented three blanks)
// joined to the line it continues, so the page wraps whole sentences to its
// width instead of breaking them where the text was wrapped; headings, list
// items and paragraphs keep their own lines.
QString readingText(const QString &body);
// True for a mail address that can reach someone: one "@", a name before it
// and a host with a dot after it, no blanks, and not under a top-level name
// reserved never to resolve (".invalid", ".localhost").
bool isDeliverableAddress(const QString &address);
// The "support_email" setting when it is deliverable; none otherwise (the
// shipped default is a reserved placeholder).
std::optional<QString> contactEmail();
// The backend host to name on the legal pages: only one the learner has set
// in "api_host", never the built-in placeholder.
std::optional<QString> userServerHost();
// The document with that id; nullptr when there is none.
const LegalDoc *byId(const QString &id);
} // namespace LegalDocs
