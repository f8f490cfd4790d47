#include "pages/LegalDocPage.h"

#include "core/Preferences.h"
#include "widgets/AppBar.h"
#include "widgets/Card.h"
#include "widgets/MaxWidthContent.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel *mutedLabel(const QString &text, const QString &name, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

LegalDocPage::LegalDocPage(const LegalDoc &doc, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("legalDocPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(doc.title, this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *inside = new QVBoxLayout(content);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(6);
    inside->addWidget(mutedLabel(doc.subtitle, QStringLiteral("legalDocSubtitle"), 14, content));
    inside->addWidget(
        mutedLabel(QStringLiteral("最后更新：2026 年 9 月"), QStringLiteral("legalDocUpdated"), 12, content));
    inside->addSpacing(8);
    inside->addWidget(new Divider(Qt::Horizontal, content));
    inside->addSpacing(8);

    const QString email = Preferences::isOpen() ? Preferences::instance().get(PrefKeys::supportEmail)
                                                : PrefKeys::supportEmail.defaultValue;
    auto *body = new QLabel(content);
    body->setObjectName(QStringLiteral("legalDocBody"));
    body->setTextFormat(Qt::PlainText);
    body->setText(LegalDocs::bodyWithContact(doc, email));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bodyFont = body->font();
    bodyFont.setPixelSize(14);
    body->setFont(bodyFont);
    inside->addWidget(body);
    inside->addStretch(1);
    scroll->setWidget(new MaxWidthContent(content, QMargins(24, 20, 24, 32)));
    column->addWidget(scroll, 1);
}
