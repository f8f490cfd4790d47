/*
 * Builds the bedtime setup screen: two mode buttons, a word-book picker or a show, season and
 * episode picker, duration chips, an endless switch, the start button and a preview of what will
 * be read. Mode, duration, endless and start choices are only emitted as signals, while book,
 * show, season and episode choices go straight to the SleepLibrary held by reference. Nothing on
 * screen changes until refresh() is called with a SleepSetupState. It marks the current mode and
 * duration, refreshes only the visible picker, rebuilds chips only when the library's lists differ
 * from the ones they were made for, and rebuilds the preview rows.
 */
#include "pages/sleepmode/SleepSetupView.h"

#include "pages/sleepmode/SleepParts.h"
#include "providers/sleepmode/SleepLibrary.h"
#include "providers/sleepmode/SleepText.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "widgets/Card.h"
#include "widgets/Labels.h"
#include "widgets/LessonKit.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/PageFrame.h"
#include "widgets/ToggleSwitch.h"
#include "widgets/WheelGuard.h"
#include "widgets/wordcard/FlowLayout.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// At most this many rows are built in the preview, however long the list is.
constexpr int kPreviewRows = 10;
// The tallest the preview box grows: five rows of SleepPreviewRow::rowHeight (40 px), after which
// it scrolls.
constexpr int kPreviewMaxHeight = 200;
// Episode chips and their select-all chip use this purple; book chips use the brand colour.
const QColor kEpisodeTint = QColor::fromRgb(0x9C27B0);

QLabel *setupHeading(const QString &text, QWidget *parent)
{
    QLabel *label = createSizedLabel(text, 15, QFont::DemiBold, parent);
    return label;
}

// Lays `chips` into the flow layout of `box`, the select-all chip last.
void fillChips(QWidget *box, const QList<SleepChip *> &chips, SleepChip *selectAll)
{
    // The cast relies on `box` having been given a FlowLayout in buildWordPicker or
    // buildSlangPicker. Deleting each taken layout item removes only the layout entry, not the
    // chip widget, so chips can be laid in again; re-adding select-all every time keeps it after
    // the newest chips.
    auto *flow = static_cast<FlowLayout *>(box->layout());
    while (QLayoutItem *item = flow->takeAt(0))
        delete item;
    for (SleepChip *chip : chips)
        flow->addWidget(chip);
    flow->addWidget(selectAll);
}

} // namespace

SleepSetupView::SleepSetupView(SleepLibrary &library, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
{
    setObjectName(QStringLiteral("sleepSetupView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sleepSetupScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    // The controls keep a readable width on a wide window, centred.
    scroll->setWidget(new MaxWidthContent(content, QMargins()));
    keepScrollBarRoom(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 24);
    column->setSpacing(14);

    auto *modes = new QHBoxLayout;
    modes->setSpacing(12);
    m_wordsButton = new SleepModeButton(QStringLiteral("book"), QStringLiteral("单词伴睡"), content);
    m_wordsButton->setObjectName(QStringLiteral("wordsModeButton"));
    m_slangButton = new SleepModeButton(QStringLiteral("movie"), QStringLiteral("美剧俚语"), content);
    m_slangButton->setObjectName(QStringLiteral("slangModeButton"));
    // A stretch factor of 1 on both buttons splits the row evenly between the two modes.
    modes->addWidget(m_wordsButton, 1);
    modes->addWidget(m_slangButton, 1);
    column->addLayout(modes);
    connect(m_wordsButton, &QAbstractButton::clicked, this, [this] { emit modeChosen(SleepModeType::words); });
    // The mode buttons only emit the choice; their current mark is set later by refresh() from the
    // state it is given.
    connect(m_slangButton, &QAbstractButton::clicked, this, [this] { emit modeChosen(SleepModeType::slang); });

    m_wordPicker = buildWordPicker();
    m_slangPicker = buildSlangPicker();
    column->addWidget(m_wordPicker);
    column->addWidget(m_slangPicker);

    column->addWidget(setupHeading(QStringLiteral("播放时长"), content));
    auto *durations = new QHBoxLayout;
    durations->setSpacing(8);
    const QStringList labels = SleepText::durationLabels();
    // Labels and options are paired by index, so durationLabels() must hold at least as many
    // entries as durationOptions. Each chip captures its own minutes: option 30 yields the object
    // name durationChip30 and emits durationChosen(30).
    for (qsizetype i = 0; i < SleepText::durationOptions.size(); ++i) {
        const int minutes = SleepText::durationOptions.at(i);
        auto *chip = new SleepChip(labels.at(i), SleepChip::Style::Fill, AppTheme::brand(), content);
        chip->setObjectName(QStringLiteral("durationChip%1").arg(minutes));
        durations->addWidget(chip, 1);
        m_durationChips.append(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, minutes] { emit durationChosen(minutes); });
    }
    column->addLayout(durations);

    auto *loopRow = new QHBoxLayout;
    loopRow->addWidget(createSizedLabel(QStringLiteral("无限播放（直到手动停止）"), 15, QFont::Normal, content), 1);
    m_endless = new ToggleSwitch(content);
    m_endless->setObjectName(QStringLiteral("endlessSwitch"));
    m_endless->setOnColor(AppTheme::brand());
    m_endless->setAccessibleName(QStringLiteral("无限播放（直到手动停止）"));
    loopRow->addWidget(m_endless);
    column->addLayout(loopRow);
    // The signal carries the opposite of the switch's checked state at click time; the switch
    // shows whatever refresh() last set from the setup state.
    connect(m_endless, &QAbstractButton::clicked, this, [this] { emit endlessChanged(!m_endless->isChecked()); });

    m_start = new QPushButton(QStringLiteral("开始伴睡"), content);
    m_start->setObjectName(QStringLiteral("startButton"));
    m_start->setMinimumHeight(48);
    m_start->setCursor(Qt::PointingHandCursor);
    // Hover darkens the brand fill by mixing in 8% black.
    m_start->setStyleSheet(QStringLiteral("QPushButton#startButton { background: %1; color: %2; "
                                          "font-size: 16px; font-weight: 600; border-radius: 12px; }"
                                          "QPushButton#startButton:hover { background: %3; }")
                               .arg(FillColors::brand().name(), FillColors::onBrand().name(),
                                    AppColors::lerp(FillColors::brand(), Qt::black, 0.08).name()));
    column->addWidget(m_start);
    connect(m_start, &QPushButton::clicked, this, &SleepSetupView::startRequested);

    auto *previewHead = new QHBoxLayout;
    previewHead->setSpacing(6);
    previewHead->addWidget(
        new IconGlyph(QStringLiteral("playlist_play"), SchemeColors::onSurfaceVariant(), 22, content));
    m_previewTitle = createSizedLabel(QString(), 15, QFont::DemiBold, content);
    m_previewTitle->setObjectName(QStringLiteral("previewTitle"));
    previewHead->addWidget(m_previewTitle, 1);
    column->addLayout(previewHead);

    // The preview box and the empty-state label share one card, and refreshPreview() shows exactly
    // one of them.
    m_previewBox = new QScrollArea(content);
    m_previewBox->setObjectName(QStringLiteral("previewList"));
    m_previewBox->setWidgetResizable(true);
    m_previewBox->setMaximumHeight(kPreviewMaxHeight);
    m_previewBox->setFrameShape(QFrame::NoFrame);
    m_previewBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *previewCard = new Card(content);
    auto *cardColumn = new QVBoxLayout(previewCard);
    cardColumn->setContentsMargins(0, 4, 0, 4);
    cardColumn->addWidget(m_previewBox);
    m_previewEmpty = createSizedLabel(QString(), 14, QFont::Normal, previewCard);
    m_previewEmpty->setObjectName(QStringLiteral("previewEmpty"));
    m_previewEmpty->setAlignment(Qt::AlignCenter);
    m_previewEmpty->setMinimumHeight(80);
    cardColumn->addWidget(m_previewEmpty);
    column->addWidget(previewCard);
    column->addStretch(1);
}

QWidget *SleepSetupView::buildWordPicker()
{
    auto *picker = new QWidget(this);
    picker->setObjectName(QStringLiteral("wordPicker"));
    auto *column = new QVBoxLayout(picker);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(setupHeading(QStringLiteral("选择词库（可多选）:"), picker));
    m_bookChipBox = new QWidget(picker);
    m_bookChipBox->setObjectName(QStringLiteral("bookChips"));
    // Constructed with the box as its parent, the flow layout becomes the box's layout, which
    // fillChips() then casts back.
    new FlowLayout(m_bookChipBox, 8, 8);
    column->addWidget(m_bookChipBox);
    m_allBooks = new SleepChip(QStringLiteral("全选"), SleepChip::Style::Action, AppTheme::brand(), m_bookChipBox);
    m_allBooks->setObjectName(QStringLiteral("selectAllBooks"));
    connect(m_allBooks, &QAbstractButton::clicked, this, [this] { m_library.toggleAllBooks(); });
    // Until refresh() lists the books, the box holds only the select-all chip.
    fillChips(m_bookChipBox, {}, m_allBooks);
    return picker;
}

QWidget *SleepSetupView::buildSlangPicker()
{
    auto *picker = new QWidget(this);
    picker->setObjectName(QStringLiteral("slangPicker"));
    auto *column = new QVBoxLayout(picker);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *showRow = new QHBoxLayout;
    showRow->addWidget(setupHeading(QStringLiteral("美剧:"), picker));
    m_showCombo = new QComboBox(picker);
    m_showCombo->setObjectName(QStringLiteral("showCombo"));
    // Scrolling the setup past it must not choose another show.
    WheelGuard::onlyWhenFocused(m_showCombo);
    showRow->addWidget(m_showCombo, 1);
    column->addLayout(showRow);
    // activated fires on a user's choice even when that choice is unchanged, so the comparison
    // keeps an already-selected show from being chosen again.
    connect(m_showCombo, &QComboBox::activated, this, [this](int index) {
        const QString show = m_showCombo->itemText(index);
        if (show != m_library.selectedShow())
            m_library.chooseShow(show);
    });

    m_seasonRow = new QWidget(picker);
    auto *seasonRow = new QHBoxLayout(m_seasonRow);
    seasonRow->setContentsMargins(0, 0, 0, 0);
    seasonRow->addWidget(setupHeading(QStringLiteral("季:"), m_seasonRow));
    m_seasonCombo = new QComboBox(m_seasonRow);
    m_seasonCombo->setObjectName(QStringLiteral("seasonCombo"));
    WheelGuard::onlyWhenFocused(m_seasonCombo);
    seasonRow->addWidget(m_seasonCombo, 1);
    column->addWidget(m_seasonRow);
    connect(m_seasonCombo, &QComboBox::activated, this, [this](int index) {
        // Each season item carries its number as item data, so the label text is never parsed
        // back.
        const int season = m_seasonCombo->itemData(index).toInt();
        if (season != m_library.selectedSeason())
            m_library.chooseSeason(season);
    });

    m_episodeBlock = new QWidget(picker);
    auto *episodes = new QVBoxLayout(m_episodeBlock);
    episodes->setContentsMargins(0, 0, 0, 0);
    episodes->setSpacing(10);
    episodes->addWidget(setupHeading(QStringLiteral("选择集数（可多选）:"), m_episodeBlock));
    m_episodeChipBox = new QWidget(m_episodeBlock);
    m_episodeChipBox->setObjectName(QStringLiteral("episodeChips"));
    new FlowLayout(m_episodeChipBox, 8, 8);
    episodes->addWidget(m_episodeChipBox);
    m_allEpisodes = new SleepChip(QStringLiteral("全选"), SleepChip::Style::Action, kEpisodeTint, m_episodeChipBox);
    m_allEpisodes->setObjectName(QStringLiteral("selectAllEpisodes"));
    connect(m_allEpisodes, &QAbstractButton::clicked, this, [this] { m_library.toggleAllEpisodes(); });
    fillChips(m_episodeChipBox, {}, m_allEpisodes);
    column->addWidget(m_episodeBlock);
    return picker;
}

void SleepSetupView::refresh(const SleepSetupState &state)
{
    const bool words = state.mode == SleepModeType::words;
    m_wordsButton->setCurrent(words);
    m_slangButton->setCurrent(!words);
    m_wordPicker->setVisible(words);
    m_slangPicker->setVisible(!words);
    // Only the visible picker is refreshed; the hidden one keeps its chips and combos until its
    // mode returns.
    if (words)
        refreshWordPicker();
    else
        refreshSlangPicker();
    // A duration chip is marked only when endless play is off and its option equals the state's
    // minutes: with 30 minutes and endless off, only the chip for 30 is selected; with endless on,
    // none is.
    for (qsizetype i = 0; i < m_durationChips.size(); ++i)
        m_durationChips.at(i)->setSelected(!state.infiniteLoop
                                           && SleepText::durationOptions.at(i) == state.durationMinutes);
    m_endless->setChecked(state.infiniteLoop);
    refreshPreview(state);
}

void SleepSetupView::refreshWordPicker()
{
    // Chips are rebuilt only when the library's book list differs from the one they were made for;
    // otherwise the existing chips and their connections stay and only their marks change.
    // m_chipBooks and m_bookChips stay parallel, index for index.
    if (m_chipBooks != m_library.books()) {
        qDeleteAll(m_bookChips);
        m_bookChips.clear();
        m_chipBooks = m_library.books();
        for (const QString &key : m_chipBooks) {
            auto *chip = new SleepChip(SleepText::getBookDisplayName(key), SleepChip::Style::Tint, AppTheme::brand(),
                                       m_bookChipBox);
            chip->setObjectName(QStringLiteral("bookChip:") + key);
            // Each chip captures its own book key by value, so its click toggles that book alone.
            connect(chip, &QAbstractButton::clicked, this, [this, key] { m_library.toggleBook(key); });
            m_bookChips.append(chip);
        }
        fillChips(m_bookChipBox, m_bookChips, m_allBooks);
    }
    for (qsizetype i = 0; i < m_bookChips.size(); ++i)
        m_bookChips.at(i)->setSelected(m_library.selectedBooks().contains(m_chipBooks.at(i)));
    // Nothing to pick (no book stored yet): no select-all chip either.
    m_allBooks->setVisible(!m_bookChips.isEmpty());
    m_allBooks->setText(m_library.allBooksSelected() ? QStringLiteral("取消全选") : QStringLiteral("全选"));
    // The select-all text changes width, so its size hint is refreshed and the flow layout is told
    // to lay the chips out again.
    m_allBooks->updateGeometry();
    m_bookChipBox->layout()->invalidate();
}

void SleepSetupView::refreshSlangPicker()
{
    // Each blocker keeps its combo's signals quiet from here to the end of the method, so
    // clearing, refilling and setting the index raise no notifications.
    const QSignalBlocker blockShows(m_showCombo);
    const QStringList shows = m_library.shows();
    QStringList listed;
    for (int i = 0; i < m_showCombo->count(); ++i)
        listed.append(m_showCombo->itemText(i));
    // The show list is refilled only when it differs from the items already listed; otherwise the
    // combo is left as it is.
    if (listed != shows) {
        m_showCombo->clear();
        m_showCombo->addItems(shows);
    }
    // Index -1 clears the shown choice when no show is selected, and also when the selected show
    // is not in the list, since indexOf then returns -1.
    m_showCombo->setCurrentIndex(m_library.selectedShow() ? int(shows.indexOf(*m_library.selectedShow())) : -1);

    const QSignalBlocker blockSeasons(m_seasonCombo);
    const QList<int> seasons = m_library.seasons();
    m_seasonRow->setVisible(!seasons.isEmpty());
    // Unlike the shows and the chips, the seasons are refilled on every refresh.
    m_seasonCombo->clear();
    for (const int season : seasons)
        m_seasonCombo->addItem(QStringLiteral("第%1季").arg(season), season);
    m_seasonCombo->setCurrentIndex(m_library.selectedSeason() ? int(seasons.indexOf(*m_library.selectedSeason())) : -1);

    const QList<int> episodes = m_library.episodes();
    // Episodes are offered only when both the season and the episode lists are non-empty;
    // otherwise the whole block, select-all included, is hidden.
    m_episodeBlock->setVisible(!seasons.isEmpty() && !episodes.isEmpty());
    // The same rebuild-only-on-change rule as for the book chips, with m_chipEpisodes parallel to
    // m_episodeChips.
    if (m_chipEpisodes != episodes) {
        qDeleteAll(m_episodeChips);
        m_episodeChips.clear();
        m_chipEpisodes = episodes;
        for (const int episode : episodes) {
            auto *chip = new SleepChip(QStringLiteral("第%1集").arg(episode), SleepChip::Style::Tint, kEpisodeTint,
                                       m_episodeChipBox);
            chip->setObjectName(QStringLiteral("episodeChip:%1").arg(episode));
            connect(chip, &QAbstractButton::clicked, this, [this, episode] { m_library.toggleEpisode(episode); });
            m_episodeChips.append(chip);
        }
        fillChips(m_episodeChipBox, m_episodeChips, m_allEpisodes);
    }
    for (qsizetype i = 0; i < m_episodeChips.size(); ++i)
        m_episodeChips.at(i)->setSelected(m_library.selectedEpisodes().contains(m_chipEpisodes.at(i)));
    m_allEpisodes->setText(m_library.allEpisodesSelected() ? QStringLiteral("取消全选") : QStringLiteral("全选"));
    m_allEpisodes->updateGeometry();
    m_episodeChipBox->layout()->invalidate();
}

void SleepSetupView::refreshPreview(const SleepSetupState &state)
{
    const bool words = state.mode == SleepModeType::words;
    // The title reports the size of the whole list, while at most kPreviewRows rows are built.
    const qsizetype count = words ? m_library.words().size() : m_library.slangs().size();
    m_previewTitle->setText(QStringLiteral("播放列表预览 (%1项)").arg(count));

    // The scroll area deletes the rows it showed before.
    m_previewRows = new QWidget;
    m_previewRows->setObjectName(QStringLiteral("previewRows"));
    auto *rows = new QVBoxLayout(m_previewRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // For example, 25 words give 10 rows in a box 200 px high that scrolls, 3 give 3 rows in a 120
    // px box, and 0 gives no rows and the empty label.
    const int shown = int(std::min<qsizetype>(count, kPreviewRows));
    for (int i = 0; i < shown; ++i) {
        // Every row but the last draws a divider.
        const bool divider = i + 1 < shown;
        if (words) {
            const WordText &word = m_library.words().at(i);
            // Word rows pair the word with the definition as SleepText extracts it; slang rows
            // show only the phrase.
            rows->addWidget(new SleepPreviewRow(i + 1, word.word, SleepText::extractDefinition(word.definition),
                                                divider, m_previewRows));
        } else {
            rows->addWidget(
                new SleepPreviewRow(i + 1, m_library.slangs().at(i).phrase, QString(), divider, m_previewRows));
        }
    }
    m_previewBox->setWidget(m_previewRows);
    m_previewBox->setFixedHeight(std::min(kPreviewMaxHeight, shown * SleepPreviewRow::rowHeight));
    // With no rows the box is hidden, and the mode's empty-state text shows in its place.
    m_previewBox->setVisible(shown > 0);
    m_previewEmpty->setText(words ? QStringLiteral("暂无单词数据") : QStringLiteral("暂无俚语数据"));
    m_previewEmpty->setVisible(shown == 0);
}
