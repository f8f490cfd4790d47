/*
 * Builds the feature-settings page as a two-page stack: a loading pane first, then a scrolling
 * list of FeatureSettingRow, one per feature in FeatureCatalog::settingsOrder(), with the key card
 * below a divider. load asks FeatureManager for the hidden feature ids without blocking; when they
 * arrive it sets each row's switch, fills the key field from SecretStore and shows the content.
 * toggle writes one feature's hidden state and updates m_hidden and the row only after the write
 * succeeds. The slang row's subtitle is loaded at start and again whenever the slang library
 * changes.
 */
#include "pages/FeatureSettingsPage.h"

#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "pages/featuresettings/FeatureSettingRow.h"
#include "providers/special/FeatureCatalog.h"
#include "services/FeatureManager.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/AppBar.h"
#include "widgets/Card.h"
#include "widgets/Labels.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/ReadableAccent.h"
#include "widgets/SnackBar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

FeatureSettingsPage::FeatureSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("featureSettingsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));

    m_body = new QStackedWidget(this);
    // Pages are added in the order of BodyPage: this loading pane becomes index 0 (LoadingPage),
    // and the content becomes index 1 (ContentPage).
    m_body->addWidget(createLoadingPane(m_body));

    auto *content = new QWidget(m_body);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    contentColumn->addWidget(buildList(), 1);
    contentColumn->addWidget(new Divider(Qt::Horizontal, content));
    contentColumn->addWidget(new MaxWidthContent(buildKeyCard()));
    m_body->addWidget(content);
    column->addWidget(m_body, 1);

    // Like the grid's card, the row follows a slang import that ends while it is shown.
    FeatureCatalog::whenSlangLibraryChanges(this, [this] { loadSlangSubtitle(); });
    // Called only after the rows and the key field exist, because its callback writes to both.
    load();
}

QString FeatureSettingsPage::title()
{
    return QStringLiteral("特殊功能管理");
}

QWidget *FeatureSettingsPage::buildList()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("featureSettingsList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (const Feature &feature : FeatureCatalog::settingsOrder()) {
        auto *row = new FeatureSettingRow(feature, list);
        // The row's signal carries its feature id, and toggle works out the switch's new state
        // from m_hidden.
        connect(row, &FeatureSettingRow::toggleRequested, this, &FeatureSettingsPage::toggle);
        rows->addWidget(row);
        m_rows.append(row);
    }
    rows->addStretch(1);
    scroll->setWidget(new MaxWidthContent(list, QMargins(16, 16, 16, 16)));
    return scroll;
}

QWidget *FeatureSettingsPage::buildKeyCard()
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("apiKeyCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(8);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto *icon = new QLabel(card);
    // readableAccent returns a function of the scheme, which is applied here to this widget's
    // current scheme to colour the key icon.
    const QColor ink = SchemeColors::readableAccent(AccentColors::cyan, 0.0,
                                                    AppColors::iconRatio)(AppTheme::schemeFor(this));
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("key"), ink, 18));
    heading->addWidget(icon);
    heading->addWidget(createSizedLabel(QStringLiteral("DeepSeek API Key"), 15, QFont::DemiBold, card));
    heading->addStretch(1);
    column->addLayout(heading);

    m_keyHint = createSizedLabel(QString(), 12, QFont::Normal, card);
    m_keyHint->setObjectName(QStringLiteral("apiKeyHint"));
    m_keyHint->setWordWrap(true);
    m_keyHint->setForegroundRole(QPalette::PlaceholderText);
    // Selectable so that the console address in the hint can be copied out.
    m_keyHint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_keyHint);
    showKeyHint();
    // Where the key is kept can change while the page is open (a keychain
    // that stops or starts answering).
    connect(&SecretStore::instance(), &SecretStore::keepingChanged, this, &FeatureSettingsPage::showKeyHint);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_keyEdit = new QLineEdit(card);
    m_keyEdit->setObjectName(QStringLiteral("apiKeyEdit"));
    m_keyEdit->setPlaceholderText(QStringLiteral("粘贴 DeepSeek API Key"));
    m_keyEdit->setEchoMode(QLineEdit::Password);
    // 8226 is U+2022, the bullet, used as the masking character in password mode.
    m_keyEdit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    row->addWidget(m_keyEdit, 1);
    auto *save = new QPushButton(QStringLiteral("保存"), card);
    save->setObjectName(QStringLiteral("saveApiKeyButton"));
    save->setIcon(MaterialIcons::icon(QStringLiteral("save"), AppTheme::schemeFor(this).onPrimary));
    connect(save, &QPushButton::clicked, this, &FeatureSettingsPage::saveApiKey);
    // Pressing Enter in the field saves, the same as the button does.
    connect(m_keyEdit, &QLineEdit::returnPressed, this, &FeatureSettingsPage::saveApiKey);
    row->addWidget(save);
    column->addLayout(row);
    return card;
}

void FeatureSettingsPage::load()
{
    // If reading fails, the warning is logged and the callback returns, so the page stays on the
    // loading pane and isLoaded() stays false.
    whenFinished(FeatureManager::instance().hiddenFeatures(), this, [this](QFuture<QStringList> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Reading the hidden features failed:" << failureText(failure);
            return;
        }
        // From here on m_hidden is what toggle relies on to decide whether a switch hides or shows
        // its feature.
        m_hidden = done.result();
        for (FeatureSettingRow *row : std::as_const(m_rows))
            row->setFeatureVisible(!m_hidden.contains(row->feature().id));
        m_keyEdit->setText(SecretStore::instance().value(SecretKeys::deepseekApiKey));
        m_loaded = true;
        m_body->setCurrentIndex(ContentPage);
    });
    // Started alongside the hidden-feature read rather than after it; the two results arrive
    // independently.
    loadSlangSubtitle();
}

void FeatureSettingsPage::loadSlangSubtitle()
{
    // The slang row names the same show as the grid's card.
    whenFinished(FeatureCatalog::loadSlangCardSubtitle(), this, [this](QFuture<QString> done) {
        // Unread, the row keeps the show it was built with.
        if (futureFailure(done))
            return;
        for (FeatureSettingRow *row : std::as_const(m_rows)) {
            if (row->feature().id == u"slang")
                row->setSubtitle(done.result());
        }
    });
}

void FeatureSettingsPage::toggle(const QString &id)
{
    // The direction comes from m_hidden: an id not listed is hidden, and a listed one is shown
    // again. For example, with m_hidden = {"slang"}, toggle("slang") asks for hide = false and,
    // once the write succeeds, removes the id.
    const bool hide = !m_hidden.contains(id);
    whenFinished(FeatureManager::instance().setHidden(id, hide), this, [this, id, hide](QFuture<void> done) {
        // A failed write leaves the switch where it was.
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Storing the hidden features failed:" << failureText(failure);
            return;
        }
        // The contains check stops a duplicate entry when two toggles of the same id, both worked
        // out as hide before either finished, succeed one after the other.
        if (hide && !m_hidden.contains(id))
            m_hidden.append(id);
        else if (!hide)
            m_hidden.removeAll(id);
        for (FeatureSettingRow *row : std::as_const(m_rows)) {
            if (row->feature().id == id)
                row->setFeatureVisible(!hide);
        }
    });
}

void FeatureSettingsPage::showKeyHint()
{
    // Before Preferences is open, the key's declared default address is used instead of a stored
    // value.
    const QString console = Preferences::isOpen() ? Preferences::instance().get(PrefKeys::visionKeyConsoleUrl)
                                                  : PrefKeys::visionKeyConsoleUrl.defaultValue;
    // "Only on this machine" is true only while the keychain keeps the key.
    const QString where = SecretStore::instance().keepsBeyondThisRun()
        ? QStringLiteral(" 获取，仅保存在本机。")
        : QStringLiteral(" 获取。") + SecretStore::thisRunOnlyNotice() + QStringLiteral("。");
    m_keyHint->setText(QStringLiteral("用于「拍照识物」功能。在 ") + console + where);
}

void FeatureSettingsPage::saveApiKey()
{
    // The key is trimmed first; if nothing is left, the stored key is removed rather than replaced
    // with an empty value.
    const QString key = m_keyEdit->text().trimmed();
    SecretStore &secrets = SecretStore::instance();
    const QFuture<bool> stored = key.isEmpty() ? secrets.remove(SecretKeys::deepseekApiKey)
                                               : secrets.setValue(SecretKeys::deepseekApiKey, key);
    // The field is rewritten with the trimmed key, so it shows exactly what was passed to the
    // store.
    m_keyEdit->setText(key);
    // "Saved" only once the keychain has taken it; without one the key
    // lasts for this run, and the page says so.
    whenFinished(stored, this, [this](QFuture<bool> done) {
        // A failed future and a false result are treated the same way, and both show the
        // this-run-only notice instead of the saved message.
        const bool kept = !futureFailure(done) && done.result();
        SnackBarHost::showFor(this,
                              kept ? QStringLiteral("已保存 DeepSeek API Key") : SecretStore::thisRunOnlyNotice());
    });
}
