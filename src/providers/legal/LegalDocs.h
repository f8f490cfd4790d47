#pragma once

#include <QList>
#include <QString>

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
// The document's body as the learner reads it, with the mailbox filled in.
QString bodyWithContact(const LegalDoc &doc, const QString &supportEmail);
// The document with that id; nullptr when there is none.
const LegalDoc *byId(const QString &id);
} // namespace LegalDocs
