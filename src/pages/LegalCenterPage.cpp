/*
 * Lists each entry of kLegalDocs as a card whose row pushes that document's own page onto the
 * navigator, then adds a contact card when a support address is known. The address is read once in
 * the constructor and kept in m_email, which both the contact card's label and its copy button
 * use. Clicking copy writes the address to the system clipboard first and then confirms with a
 * snack bar.
 */
#include "pages/LegalCenterPage.h"

#include "pages/LegalDocPage.h"
#include "providers/legal/LegalDocs.h"
#include "theme/AppTheme.h"
#include "widgets/Card.h"
#include "widgets/MaterialIcons.h"
#include "widgets/NavRow.h"
#include "widgets/Navigator.h"
#include "widgets/PageFrame.h"
#include "widgets/SnackBar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Only the id "privacy_policy" gets its own icon; every other id, an empty one included, falls
// back to the generic document icon.
QString iconFor(const QString &docId)
{
    return docId == u"privacy_policy" ? QStringLiteral("privacy_tip") : QStringLiteral("description");
}

} // namespace

// A missing contact address becomes an empty string here, and that empty value is what keeps the
// contact card out of the list below.
LegalCenterPage::LegalCenterPage(QWidget *parent)
    : QWidget(parent)
    , m_email(LegalDocs::contactEmail().value_or(QString()))
{
    setObjectName(QStringLiteral("legalCenterPage"));
    auto *column = createPageColumn(this, title());

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    for (const LegalDoc &doc : kLegalDocs) {
        auto *card = new Card(list);
        auto *inside = new QVBoxLayout(card);
        inside->setContentsMargins(Card::margin + 4, Card::margin + 4, Card::margin + 4, Card::margin + 4);
        auto *tile = new NavRow(iconFor(doc.id), doc.title, doc.subtitle, card);
        tile->setObjectName(QStringLiteral("legalDocTile"));
        tile->setProperty("docId", doc.id);
        // The row keeps only a copy of the id, and the click looks the document up again by that
        // id; a lookup that finds nothing, or a page that is not inside a navigator, makes the
        // click do nothing.
        const QString id = doc.id;
        connect(tile, &NavRow::clicked, this, [this, id] {
            const LegalDoc *chosen = LegalDocs::byId(id);
            if (Navigator *navigator = Navigator::of(this); navigator && chosen)
                navigator->push(new LegalDocPage(*chosen));
        });
        inside->addWidget(tile);
        rows->addWidget(card);
    }
    // A placeholder mailbox reaches no one: no card without a real one.
    if (!m_email.isEmpty())
        rows->addWidget(buildContactCard());
    // The stretch after the last card keeps the cards at the top when the list is shorter than the
    // scroll area.
    rows->addStretch(1);
    column->addWidget(createPageScroll(list, QMargins(8, 8, 8, 24), this), 1);
}

QString LegalCenterPage::title()
{
    return QStringLiteral("法律与安全");
}

QWidget *LegalCenterPage::buildContactCard()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    auto *card = new Card;
    card->setObjectName(QStringLiteral("contactCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(Card::margin + 16, Card::margin + 14, Card::margin + 16, Card::margin + 14);
    column->setSpacing(10);

    auto *heading = new QLabel(QStringLiteral("联系方式"), card);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(15);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    column->addWidget(heading);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *mailIcon = new QLabel(card);
    mailIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("mail"), scheme.primary, 20));
    row->addWidget(mailIcon);
    auto *email = new QLabel(m_email, card);
    email->setObjectName(QStringLiteral("supportEmailLabel"));
    // Mouse selection lets the learner copy part of the address by hand, besides the copy button.
    email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(email, 1);
    auto *copy = new QToolButton(card);
    copy->setObjectName(QStringLiteral("copyEmailButton"));
    copy->setToolTip(QStringLiteral("复制邮箱"));
    copy->setAutoRaise(true);
    copy->setIconSize(QSize(20, 20));
    copy->setIcon(MaterialIcons::icon(QStringLiteral("content_copy"), scheme.onSurfaceVariant));
    connect(copy, &QToolButton::clicked, this, &LegalCenterPage::copyEmail);
    row->addWidget(copy);
    column->addLayout(row);

    // Ideographic spaces around the middle dot.
    QString owner = QStringLiteral("主体：岚序科技");
    // The server host is added only when LegalDocs reports one; without it the footer shows only
    // the operator line.
    if (const std::optional<QString> server = LegalDocs::userServerHost())
        owner += QStringLiteral("\u3000·\u3000服务端：") + *server;
    auto *footer = new QLabel(owner, card);
    footer->setObjectName(QStringLiteral("contactFooter"));
    // The placeholder role gives the footer the palette's muted text color, so it stays quieter
    // than the address and follows palette changes.
    footer->setForegroundRole(QPalette::PlaceholderText);
    footer->setWordWrap(true);
    QFont footerFont = footer->font();
    footerFont.setPixelSize(12);
    footer->setFont(footerFont);
    column->addWidget(footer);
    return card;
}

void LegalCenterPage::copyEmail()
{
    // The clipboard first: it holds the address even when the snack can no
    // longer be shown.
    QGuiApplication::clipboard()->setText(m_email);
    SnackBarHost::showFor(this, QStringLiteral("邮箱已复制到剪贴板"));
}
