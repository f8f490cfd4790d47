/*
 * Builds the phonics page as a titled column: a two-tab bar over a stack holding two PhonicsList
 * card lists, letters first and combinations second. The tab bar's current index drives the stack
 * directly, so the tabs must be added in the same order as the lists. Both lists send their speak
 * requests to speak, which hands the text to the shared speech service.
 */
#include "pages/PhonicsPage.h"

#include "models/Phonics.h"
#include "pages/phonics/PhonicsList.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/PageFrame.h"
#include "widgets/UnderlineTabBar.h"

#include <QStackedWidget>
#include <QVBoxLayout>

PhonicsPage::PhonicsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("phonicsPage"));
    auto *column = createPageColumn(this, title());

    m_tabs = new UnderlineTabBar(AccentColors::indigo, this);
    m_tabs->setObjectName(QStringLiteral("phonicsTabs"));
    m_tabs->addTab(QStringLiteral("字母发音"));
    m_tabs->addTab(QStringLiteral("字母组合"));
    // The tabs stand over the page's readable column, not across a wide window.
    column->addLayout(MaxWidthContent::centredRow(m_tabs));

    m_stack = new QStackedWidget(this);
    m_letters = new PhonicsList(phonicsLetters(), m_stack);
    m_letters->setObjectName(QStringLiteral("letterList"));
    m_combinations = new PhonicsList(phonicsCombinations(), m_stack);
    m_combinations->setObjectName(QStringLiteral("combinationList"));
    m_stack->addWidget(m_letters);
    m_stack->addWidget(m_combinations);
    column->addWidget(m_stack, 1);

    // The tab index goes straight to setCurrentIndex, so tab 0 shows m_letters and tab 1
    // m_combinations; adding a tab or list out of order would show the wrong list.
    connect(m_tabs, &QTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);
    connect(m_letters, &PhonicsList::speakRequested, this, &PhonicsPage::speak);
    connect(m_combinations, &PhonicsList::speakRequested, this, &PhonicsPage::speak);
}

QString PhonicsPage::title()
{
    return QStringLiteral("自然拼读");
}

void PhonicsPage::speak(const QString &text)
{
    // Fire and forget: the service falls back to system speech on its own and
    // the page shows nothing about it.
    MediaNotices::watchSpeech(TtsService::instance().speakEnglish(text), this, "phonics: speaking failed:");
}
