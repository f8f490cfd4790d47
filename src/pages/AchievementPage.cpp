/*
 * Shows every achievement under a progress header, grouped by category, inside an app bar and a
 * three-page stack of loading pane, error label and scrolling list. load first awaits the
 * service's init and then getAllWithStatus; a failure of either goes to showError and success to
 * showItems, and both end by emitting loaded. Each load takes a new serial, so callbacks of an
 * overtaken load do nothing. A Preferences change to the unlocked-achievements key starts a fresh
 * load.
 */
#include "pages/AchievementPage.h"

#include "core/Preferences.h"
#include "pages/achievements/AchievementParts.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "providers/achievements/AchievementGroups.h"
#include "services/AchievementService.h"
#include "services/ErrorText.h"
#include "utils/FutureWatch.h"
#include "widgets/AppBar.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaxWidthContent.h"

#include <QDebug>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

AchievementPage::AchievementPage(QWidget *parent)
    : QWidget(parent)
    , m_service(std::make_unique<AchievementService>())
{
    setObjectName(QStringLiteral("achievementPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("achievementBody"));
    // Pages are added in BodyPage order, so the loading pane is index 0 and shows first; adding
    // them in another order would make isLoading and errorText read the wrong page.
    m_body->addWidget(createLoadingPane(m_body));

    m_error = new QLabel(m_body);
    m_error->setObjectName(QStringLiteral("achievementLoadError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setForegroundRole(QPalette::PlaceholderText);
    m_error->setMargin(24);
    m_body->addWidget(m_error);

    auto *scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("achievementList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget gets no parent here; it is handed to MaxWidthContent, which the scroll
    // area then takes.
    auto *content = new QWidget;
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(10);
    scroll->setWidget(new MaxWidthContent(content, QMargins(16, 16, 16, 24)));
    m_body->addWidget(scroll);
    column->addWidget(m_body, 1);

    // Loading starts before the preference hookup, so the page is filled even when Preferences is
    // not open.
    load();
    // Without an open Preferences there is no reload on unlock; the page then shows only what its
    // first load found.
    if (Preferences::isOpen()) {
        connect(&Preferences::instance(), &Preferences::changed, this, [this](const QString &name) {
            if (name == PrefKeys::achievementsUnlocked.name)
                load();
        });
    }
    // Progress made outside the counted actions (review, a download) may
    // have earned an achievement nobody has checked yet. Loading the study
    // counters checks; an unlock it stores reloads this page, and the
    // statistics page announces it.
    detachLogged(ProviderRegistry::instance().wordProvider().initStats(), this,
                 "achievements: loading the study counters failed:");
}

AchievementPage::~AchievementPage() = default;

QString AchievementPage::title()
{
    return QStringLiteral("学习成就");
}

bool AchievementPage::isLoading() const
{
    return m_body->currentIndex() == loadingPage;
}

QString AchievementPage::errorText() const
{
    return m_body->currentIndex() == errorPage ? m_error->text() : QString();
}

void AchievementPage::load()
{
    // A new serial for each call; both callbacks compare against it, so a reload triggered
    // mid-flight makes the older chain stop at its next step.
    const int serial = ++m_loadSerial;
    whenFinished(m_service->init(), this, [this, serial](QFuture<void> started) {
        if (serial != m_loadSerial)
            return;
        // An init failure stops here, so getAllWithStatus is never asked for.
        if (const auto failure = futureFailure(started)) {
            showError(describeError(failure));
            return;
        }
        whenFinished(m_service->getAllWithStatus(), this, [this, serial](QFuture<QList<AchievementStatus>> done) {
            if (serial != m_loadSerial)
                return;
            if (const auto failure = futureFailure(done)) {
                showError(describeError(failure));
                return;
            }
            showItems(done.result());
        });
    });
}

void AchievementPage::showError(const QString &text)
{
    qWarning().noquote() << "achievements: loading failed:" << text;
    m_error->setText(QStringLiteral("成就加载失败：") + text);
    m_body->setCurrentIndex(errorPage);
    emit loaded();
}

void AchievementPage::clearItems()
{
    // takeAt(0) until null removes widgets, spacings and the stretch alike; for spacer items
    // widget() is null, and deleting null does nothing.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void AchievementPage::showItems(const QList<AchievementStatus> &items)
{
    clearItems();
    QWidget *content = m_list->parentWidget();
    // The header counts unlocked items against all definitions, not only those the groups list.
    m_list->addWidget(new AchievementHeader(AchievementGroups::unlockedCount(items),
                                            int(AchievementDefinition::all().size()), content));
    for (const AchievementGroup &group : AchievementGroups::group(items)) {
        m_list->addSpacing(8);
        auto *heading = new QLabel(group.title, content);
        heading->setObjectName(QStringLiteral("achievementGroupTitle"));
        QFont font = heading->font();
        font.setPixelSize(16);
        font.setBold(true);
        heading->setFont(font);
        m_list->addWidget(heading);
        for (const AchievementStatus &item : group.items)
            m_list->addWidget(new AchievementCard(item, content));
    }
    // The trailing stretch keeps the cards packed at the top of a tall page.
    m_list->addStretch(1);
    // Switches only after the list is fully rebuilt, then tells watchers the list is on screen.
    m_body->setCurrentIndex(listPage);
    emit loaded();
}
