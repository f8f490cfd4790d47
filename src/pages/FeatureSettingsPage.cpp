#include "pages/FeatureSettingsPage.h"

#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "pages/featuresettings/FeatureSettingRow.h"
#include "pages/special/FeatureCatalog.h"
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
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("key"), AccentColors::cyan, 18));
    heading->addWidget(icon);
    heading->addWidget(createSizedLabel(QStringLiteral("DeepSeek API Key"), 15, QFont::DemiBold, card));
    heading->addStretch(1);
    column->addLayout(heading);

    const QString console = Preferences::isOpen() ? Preferences::instance().get(PrefKeys::visionKeyConsoleUrl)
                                                  : PrefKeys::visionKeyConsoleUrl.defaultValue;
    auto *hint = createSizedLabel(QStringLiteral("用于「拍照识物」功能。在 ") + console
                                      + QStringLiteral(" 获取，仅保存在本机。"),
                                  12, QFont::Normal, card);
    hint->setObjectName(QStringLiteral("apiKeyHint"));
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(hint);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_keyEdit = new QLineEdit(card);
    m_keyEdit->setObjectName(QStringLiteral("apiKeyEdit"));
    m_keyEdit->setPlaceholderText(QStringLiteral("粘贴 DeepSeek API Key"));
    m_keyEdit->setEchoMode(QLineEdit::Password);
    m_keyEdit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    row->addWidget(m_keyEdit, 1);
    auto *save = new QPushButton(QStringLiteral("保存"), card);
    save->setObjectName(QStringLiteral("saveApiKeyButton"));
    save->setIcon(MaterialIcons::icon(QStringLiteral("save"), AppTheme::schemeFor(this).onPrimary));
    connect(save, &QPushButton::clicked, this, &FeatureSettingsPage::saveApiKey);
    connect(m_keyEdit, &QLineEdit::returnPressed, this, &FeatureSettingsPage::saveApiKey);
    row->addWidget(save);
    column->addLayout(row);
    return card;
}

void FeatureSettingsPage::load()
{
    whenFinished(FeatureManager::instance().hiddenFeatures(), this, [this](QFuture<QStringList> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Reading the hidden features failed:" << failureText(failure);
            return;
        }
        m_hidden = done.result();
        for (FeatureSettingRow *row : std::as_const(m_rows))
            row->setFeatureVisible(!m_hidden.contains(row->feature().id));
        m_keyEdit->setText(SecretStore::instance().value(SecretKeys::deepseekApiKey));
        m_loaded = true;
        m_body->setCurrentIndex(ContentPage);
    });
}

void FeatureSettingsPage::toggle(const QString &id)
{
    const bool hide = !m_hidden.contains(id);
    whenFinished(FeatureManager::instance().setHidden(id, hide), this, [this, id, hide](QFuture<void> done) {
        // A failed write leaves the switch where it was.
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Storing the hidden features failed:" << failureText(failure);
            return;
        }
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

void FeatureSettingsPage::saveApiKey()
{
    const QString key = m_keyEdit->text().trimmed();
    if (key.isEmpty())
        SecretStore::instance().remove(SecretKeys::deepseekApiKey);
    else
        SecretStore::instance().setValue(SecretKeys::deepseekApiKey, key);
    m_keyEdit->setText(key);
    SnackBarHost::showFor(this, QStringLiteral("已保存 DeepSeek API Key"));
}
