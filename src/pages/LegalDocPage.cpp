/*
 * Builds a read-only page for one legal document: muted subtitle and update labels, a divider,
 * then the full text. LegalDocs assembles that text from the document and the contact address and
 * flattens it for reading. bodyHtml then turns it into HTML that bolds the numbered section
 * headings and keeps every line break.
 */
#include "pages/LegalDocPage.h"

#include "widgets/Card.h"
#include "widgets/Labels.h"
#include "widgets/PageFrame.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel *docMutedLabel(const QString &text, const QString &name, int pixelSize, QWidget *parent)
{
    // The placeholder role dims these labels against the body text and lets them follow palette
    // changes.
    QLabel *label = createSizedLabel(text, pixelSize, QFont::Normal, parent, true);
    label->setObjectName(name);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The text as read (LegalDocs::readingText), its lines kept, with the section
// headings ("一、总则") in bold so the sections stand apart.
QString bodyHtml(const QString &text)
{
    // Anchored at the line start and compiled once for all calls, so a numeral and comma later in
    // a line do not make a heading.
    static const QRegularExpression heading(QStringLiteral("^[一二三四五六七八九十]+、"));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Each line is escaped before any tag is added, and the heading test runs on the raw line,
        // so a literal "a<b" in the text shows as written instead of being read as markup.
        const QString escaped = line.toHtmlEscaped();
        lines.append(heading.match(line).hasMatch() ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>")
                                                    : escaped);
    }
    // pre-wrap keeps the joined newlines and runs of spaces while still wrapping long lines to the
    // label's width.
    return QStringLiteral("<div style=\"white-space: pre-wrap; line-height: 150%;\">") + lines.join(QLatin1Char('\n'))
        + QStringLiteral("</div>");
}

} // namespace

LegalDocPage::LegalDocPage(const LegalDoc &doc, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("legalDocPage"));
    auto *column = createPageColumn(this, doc.title);

    auto *content = new QWidget;
    auto *inside = new QVBoxLayout(content);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(6);
    inside->addWidget(docMutedLabel(doc.subtitle, QStringLiteral("legalDocSubtitle"), 14, content));
    inside->addWidget(
        docMutedLabel(QStringLiteral("最后更新：2026 年 9 月"), QStringLiteral("legalDocUpdated"), 12, content));
    inside->addSpacing(8);
    inside->addWidget(new Divider(Qt::Horizontal, content));
    inside->addSpacing(8);

    const std::optional<QString> email = LegalDocs::contactEmail();
    auto *body = new QLabel(content);
    body->setObjectName(QStringLiteral("legalDocBody"));
    body->setTextFormat(Qt::RichText);
    body->setText(bodyHtml(LegalDocs::readingText(LegalDocs::bodyWithContact(doc, email))));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bodyFont = body->font();
    bodyFont.setPixelSize(14);
    body->setFont(bodyFont);
    inside->addWidget(body);
    inside->addStretch(1);
    column->addWidget(createPageScroll(content, QMargins(24, 20, 24, 32), this), 1);
}
