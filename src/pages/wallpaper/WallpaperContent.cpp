/*
 * Builds the card's content and runs it: a header of close, counter, mode chip, mute, speak, pin
 * and settings controls, a stacked body that shows a loading pane, an empty message or the face
 * with one word or slang, and a row of previous, known, unknown and next buttons. loadContent
 * reads the words or the slang rows asynchronously, shuffles them and picks the entry at m_index;
 * step and showWord then move through that list, and showWord also reads the whole word in the
 * background. Late replies are dropped by comparing a counter captured at request time with m_load
 * or m_wordRead. redraw is the one place where state becomes texts, colours, visibility and font
 * sizes, and each change of state ends by calling it.
 */
#include "pages/wallpaper/WallpaperContent.h"

#include "providers/ProviderRegistry.h"
#include "providers/ReviewProvider.h"
#include "providers/SlangSource.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "utils/FutureWatch.h"
#include "utils/StepScheduler.h"
#include "widgets/Labels.h"
#include "widgets/LessonKit.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Side of the four square header tool buttons, in pixels.
constexpr int kHeaderButtonSide = 26;
constexpr QRgb kMeaningBlue = 0xFF1E88E5;
// The meaning's faintly tinted box.
const QColor kMeaningTint(0x42, 0xA5, 0xF5, 36);
// The holder's rows settle a moment after the show is selected.
constexpr int kSlangSettleMs = 100;
// The Chinese meaning follows the phrase after this pause.
constexpr int kMeaningDelayMs = 1200;

// Formats as #AARRGGBB so the alpha of translucent colours reaches the style sheets.
QString hex(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

} // namespace

WallpaperContent::WallpaperContent(const Sources &sources, WallpaperMode mode, QWidget *parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("wallpaperContent"));
    auto *column = new QVBoxLayout(this);
    // Clear of the rounded corners and of the resize handles on the rim.
    column->setContentsMargins(20, 14, 20, 16);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    m_close = headerButton(QStringLiteral("close"), QStringLiteral("退出壁纸模式"));
    m_close->setObjectName(QStringLiteral("wallpaperCloseButton"));
    header->addWidget(m_close);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("wallpaperCounter"));
    header->addWidget(m_counter);
    // The counter keeps apart from the mode chip on the narrowest card.
    header->addSpacing(6);
    header->addStretch(1);
    m_modeChip = new QPushButton(this);
    m_modeChip->setObjectName(QStringLiteral("wallpaperModeChip"));
    m_modeChip->setCursor(Qt::PointingHandCursor);
    header->addWidget(m_modeChip);
    m_mute = headerButton(QStringLiteral("volume_up"), QStringLiteral("静音"));
    m_mute->setObjectName(QStringLiteral("wallpaperMuteButton"));
    header->addWidget(m_mute);
    m_speaker = headerButton(QStringLiteral("record_voice_over"), QStringLiteral("朗读"));
    m_speaker->setObjectName(QStringLiteral("wallpaperSpeakButton"));
    header->addWidget(m_speaker);
    m_pinChip = new QPushButton(this);
    m_pinChip->setObjectName(QStringLiteral("wallpaperPinChip"));
    m_pinChip->setCursor(Qt::PointingHandCursor);
    header->addWidget(m_pinChip);
    m_settings = headerButton(QStringLiteral("settings"), QStringLiteral("设置"));
    m_settings->setObjectName(QStringLiteral("wallpaperSettingsButton"));
    header->addWidget(m_settings);
    // Small enough that the whole row fits the narrowest card (240 inside its margins).
    for (QToolButton *button : {m_close, m_mute, m_speaker, m_settings})
        button->setFixedSize(kHeaderButtonSide, kHeaderButtonSide);
    column->addLayout(header);
    // Close, settings, mode and pin are only relayed to the owner; mute and speak act here.
    connect(m_close, &QToolButton::clicked, this, &WallpaperContent::closeRequested);
    connect(m_settings, &QToolButton::clicked, this, &WallpaperContent::settingsRequested);
    connect(m_modeChip, &QPushButton::clicked, this, &WallpaperContent::modeToggleRequested);
    connect(m_pinChip, &QPushButton::clicked, this, &WallpaperContent::pinToggleRequested);
    connect(m_mute, &QToolButton::clicked, this, &WallpaperContent::toggleMute);
    connect(m_speaker, &QToolButton::clicked, this, &WallpaperContent::speakContent);

    // The body holds three pages, the loading pane, the empty label and the face; redraw picks
    // which one is current.
    m_body = new QStackedWidget(this);
    m_loading = createLoadingPane(m_body);
    m_body->addWidget(m_loading);
    m_empty = new QLabel(m_body);
    m_empty->setObjectName(QStringLiteral("wallpaperEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_empty);

    m_face = new QWidget(m_body);
    auto *face = new QVBoxLayout(m_face);
    face->setContentsMargins(6, 6, 6, 0);
    face->setSpacing(12);
    auto *speakBlock = new TintBox(m_face);
    speakBlock->setObjectName(QStringLiteral("wallpaperSpeakBlock"));
    // The speak block has a fully transparent fill and serves only as a clickable area over the
    // title and phonetic, which speaks the item.
    speakBlock->setFill(QColor(0, 0, 0, 0));
    speakBlock->setClickable(true);
    auto *block = new QVBoxLayout(speakBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(4);
    m_title = new QLabel(speakBlock);
    m_title->setObjectName(QStringLiteral("wallpaperTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    block->addWidget(m_title);
    m_subtitle = new QLabel(speakBlock);
    m_subtitle->setObjectName(QStringLiteral("wallpaperPhonetic"));
    m_subtitle->setTextFormat(Qt::PlainText);
    block->addWidget(m_subtitle);
    face->addWidget(speakBlock);
    connect(speakBlock, &TintBox::clicked, this, &WallpaperContent::speakContent);

    m_box = new TintBox(m_face);
    // m_box was created as a TintBox on the line above, so the downcast holds.
    static_cast<TintBox *>(m_box)->setFill(kMeaningTint);
    static_cast<TintBox *>(m_box)->setRadius(10);
    auto *box = new QVBoxLayout(m_box);
    box->setContentsMargins(12, 10, 12, 10);
    m_boxText = new QLabel(m_box);
    m_boxText->setObjectName(QStringLiteral("wallpaperMeaning"));
    m_boxText->setTextFormat(Qt::PlainText);
    m_boxText->setWordWrap(true);
    box->addWidget(m_boxText);
    face->addWidget(m_box);

    m_noteRow = new QWidget(m_face);
    auto *noteRow = new QHBoxLayout(m_noteRow);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(10);
    auto *rule = new QWidget(m_noteRow);
    rule->setObjectName(QStringLiteral("wallpaperNoteRule"));
    rule->setFixedWidth(3);
    noteRow->addWidget(rule);
    m_note = new QLabel(m_noteRow);
    m_note->setObjectName(QStringLiteral("wallpaperNote"));
    m_note->setTextFormat(Qt::PlainText);
    // The note starts italic at 13 px; redraw later replaces the pixel size with the scaled one.
    QFont italic = m_note->font();
    italic.setItalic(true);
    italic.setPixelSize(13);
    m_note->setFont(italic);
    noteRow->addWidget(m_note, 1);
    face->addWidget(m_noteRow);
    // The word stands in the middle of a card taller than it needs.
    face->insertStretch(0, 1);
    face->addStretch(1);
    m_body->addWidget(m_face);
    column->addWidget(m_body, 1);

    auto *nav = new QHBoxLayout;
    nav->setSpacing(18);
    nav->addStretch(1);
    // The list's order fixes the indices 0 to 3 used below for the object names and the slots, so
    // reordering it means changing both.
    const QList<std::pair<QString, QString>> navigation{{QStringLiteral("chevron_left"), QStringLiteral("上一个")},
                                                        {QStringLiteral("check"), QStringLiteral("认识")},
                                                        {QStringLiteral("close"), QStringLiteral("不认识")},
                                                        {QStringLiteral("chevron_right"), QStringLiteral("下一个")}};
    for (const auto &[icon, tip] : navigation) {
        QToolButton *button = headerButton(icon, tip);
        button->setIconSize(QSize(26, 26));
        nav->addWidget(button);
        m_navButtons.append(button);
    }
    nav->addStretch(1);
    column->addLayout(nav);
    m_navButtons.at(0)->setObjectName(QStringLiteral("wallpaperPrevButton"));
    m_navButtons.at(1)->setObjectName(QStringLiteral("wallpaperKnownButton"));
    m_navButtons.at(2)->setObjectName(QStringLiteral("wallpaperUnknownButton"));
    m_navButtons.at(3)->setObjectName(QStringLiteral("wallpaperNextButton"));
    connect(m_navButtons.at(0), &QToolButton::clicked, this, &WallpaperContent::prevItem);
    connect(m_navButtons.at(1), &QToolButton::clicked, this, &WallpaperContent::markKnown);
    connect(m_navButtons.at(2), &QToolButton::clicked, this, &WallpaperContent::markUnknown);
    connect(m_navButtons.at(3), &QToolButton::clicked, this, &WallpaperContent::nextItem);

    // The first load starts at construction, in the mode passed in.
    loadContent();
}

QToolButton *WallpaperContent::headerButton(const QString &name, const QString &tip)
{
    auto *button = new QToolButton(this);
    // The icon is not set here; redraw reads this property and paints the named icon in the
    // current ink.
    button->setProperty("iconName", name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setIconSize(QSize(20, 20));
    return button;
}

void WallpaperContent::setInputs(const QColor &textColor, const QColor &face, WallpaperMode mode, bool pinned)
{
    m_textColor = textColor;
    m_faceColor = face;
    m_pinned = pinned;
    // A mode change clears the lists, the current items, the position, the answer count and the
    // mute, and bumps m_wordRead so a pending whole-word read is dropped; then it reloads.
    // Otherwise only the colours or pin changed and a redraw suffices.
    if (mode != m_mode) {
        m_mode = mode;
        m_words.clear();
        m_slangs.clear();
        m_currentWord.reset();
        m_currentWordWhole = false;
        ++m_wordRead;
        m_currentSlang.reset();
        m_index = 0;
        m_answeredCount = 0;
        m_isMuted = false;
        loadContent();
        return;
    }
    redraw();
}

void WallpaperContent::loadContent()
{
    // Each load takes a new number; every callback compares it with m_load, so a reply from a load
    // that a mode switch replaced does nothing.
    const quint64 load = ++m_load;
    m_isLoading = true;
    // Shows the loading page until finishLoad.
    redraw();
    if (m_mode == WallpaperMode::words) {
        whenFinished(m_sources.allWords(), this, [this, load](QFuture<QList<WordText>> done) {
            if (load != m_load)
                return;
            if (const auto failure = futureFailure(done)) {
                qWarning().noquote() << "wallpaper: the words could not be read:" << failureText(failure);
            } else {
                m_words = done.takeResult();
                // The shuffle uses the shared generator, and m_index % size keeps the start in
                // range; with m_index 7 and 5 words the card opens on index 2.
                std::shuffle(m_words.begin(), m_words.end(), *m_sources.random);
                if (!m_words.isEmpty())
                    showWord(int(m_index % m_words.size()));
            }
            // The load also ends after a failure or an empty list, so the loading page gives way
            // to the empty message.
            finishLoad();
        });
        return;
    }
    // Slang loads in stages: initialize the source, select its first show, wait kSlangSettleMs,
    // then read the rows; each stage checks the load number and ends the load on failure.
    SlangSource *slang = m_sources.slang;
    const auto takeRows = [this, load, slang] {
        m_sources.scheduler->after(kSlangSettleMs, this, [this, load, slang] {
            if (load != m_load)
                return;
            m_slangs = slang->currentSlangs();
            std::shuffle(m_slangs.begin(), m_slangs.end(), *m_sources.random);
            if (!m_slangs.isEmpty())
                m_currentSlang = m_slangs.at(m_index % m_slangs.size());
            finishLoad();
        });
    };
    whenFinished(slang->initialize(), this, [this, load, slang, takeRows](QFuture<void> done) {
        if (load != m_load)
            return;
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "wallpaper: the slang library could not be loaded:" << failureText(failure);
            finishLoad();
            return;
        }
        const QStringList shows = slang->showNames();
        // With no shows the load ends with no current slang, so the empty message appears.
        if (shows.isEmpty()) {
            finishLoad();
            return;
        }
        whenFinished(slang->selectShow(shows.first()), this, [this, load, takeRows](QFuture<void> selected) {
            if (load != m_load)
                return;
            if (const auto failure = futureFailure(selected)) {
                qWarning().noquote() << "wallpaper: the first show could not be selected:" << failureText(failure);
                finishLoad();
                return;
            }
            takeRows();
        });
    });
}

void WallpaperContent::finishLoad()
{
    m_isLoading = false;
    redraw();
}

// Moves by `by` with wrap-around; with 5 items, index 0 and by -1 gives (0 - 1 + 5) % 5 = 4. Empty
// lists leave everything unchanged.
void WallpaperContent::step(int by)
{
    if (m_mode == WallpaperMode::words) {
        if (m_words.isEmpty())
            return;
        const int count = int(m_words.size());
        // In words mode showWord sets m_index itself and starts the whole-word read.
        showWord((m_index + by + count) % count);
    } else {
        if (m_slangs.isEmpty())
            return;
        const int count = int(m_slangs.size());
        m_index = (m_index + by + count) % count;
        m_currentSlang = m_slangs.at(m_index);
    }
    redraw();
}

// Shows the light WordText at once (id, word, definition, no detail) and swaps in the whole Word
// when it arrives; a failed or missing read leaves the light word in place.
void WallpaperContent::showWord(int index)
{
    m_index = index;
    const WordText &text = m_words.at(index);
    Word word;
    word.id = text.id;
    word.word = text.word;
    word.definition = text.definition;
    word.hasDetail = false;
    m_currentWord = std::move(word);
    m_currentWordWhole = false;
    // Only the read started by the latest showWord may apply; stepping again bumps m_wordRead and
    // drops earlier replies.
    const quint64 read = ++m_wordRead;
    whenFinished(m_sources.wordById(text.id), this, [this, read](QFuture<std::optional<Word>> done) {
        if (read != m_wordRead)
            return;
        if (const auto failure = futureFailure(done)) {
            // The card keeps the word and definition it has.
            qWarning().noquote() << "wallpaper: the shown word could not be read:" << failureText(failure);
            return;
        }
        std::optional<Word> whole = done.takeResult();
        if (!whole) {
            qWarning().noquote() << "wallpaper: the shown word is no longer stored";
            return;
        }
        m_currentWord = std::move(*whole);
        m_currentWordWhole = true;
        redraw();
    });
}

void WallpaperContent::nextItem()
{
    step(1);
}

void WallpaperContent::prevItem()
{
    step(-1);
}

void WallpaperContent::markKnown()
{
    // The answer counts even when the list is empty, in which case step leaves the item unchanged.
    ++m_answeredCount;
    redraw();
    nextItem();
}

void WallpaperContent::markUnknown()
{
    // Review is only fed in words mode with a current word; a light word without an id adds
    // nothing, though the answer is still counted.
    if (m_mode == WallpaperMode::words && m_currentWord) {
        ReviewProvider &review = ProviderRegistry::instance().reviewProvider();
        if (m_currentWordWhole) {
            // A whole word goes to review as it is; the light one lacks the detail.
            detachLogged(review.addWordToReview(*m_currentWord), &review,
                         "wallpaper: adding the word to review failed:");
        } else if (m_currentWord->id) {
            // Pressed before the whole word arrived: review takes the stored row,
            // also when the card has moved on or closed meanwhile.
            whenFinished(m_sources.wordById(*m_currentWord->id), &review, [&review](QFuture<std::optional<Word>> done) {
                if (const auto failure = futureFailure(done)) {
                    qWarning().noquote() << "wallpaper: the word for review could not be read:" << failureText(failure);
                    return;
                }
                // A word that is no longer stored is silently skipped.
                if (const std::optional<Word> word = done.result())
                    detachLogged(review.addWordToReview(*word), &review,
                                 "wallpaper: adding the word to review failed:");
            });
        }
    }
    ++m_answeredCount;
    redraw();
    nextItem();
}

void WallpaperContent::toggleMute()
{
    // Muting only stops speakContent; redraw swaps the mute icon.
    m_isMuted = !m_isMuted;
    redraw();
}

void WallpaperContent::speakContent()
{
    if (m_isMuted)
        return;
    TtsService &tts = TtsService::instance();
    // Words mode speaks the English word only; slang speaks the phrase now and the Chinese meaning
    // kMeaningDelayMs later.
    if (m_mode == WallpaperMode::words) {
        if (m_currentWord)
            MediaNotices::watchSpeech(tts.speakEnglish(m_currentWord->word), this, "wallpaper: speech failed:");
        return;
    }
    if (!m_currentSlang)
        return;
    MediaNotices::watchSpeech(tts.speakEnglish(m_currentSlang->phrase), this, "wallpaper: speech failed:");
    m_sources.scheduler->after(kMeaningDelayMs, this, [this] {
        // The delayed call checks that a slang is current when it fires and speaks that one's
        // meaning.
        if (m_currentSlang)
            MediaNotices::watchSpeech(TtsService::instance().speakChinese(m_currentSlang->meaning), this,
                                      "wallpaper: speech failed:");
    });
}

void WallpaperContent::redraw()
{
    // The card is see-through: its texts are judged on the colour it shows.
    const QColor ink = AppColors::readable(m_textColor, m_faceColor);
    // The indigo accent is also adjusted until it reads on the face colour.
    const QColor accent = AppColors::readable(AccentColors::indigo, m_faceColor);
    const bool words = m_mode == WallpaperMode::words;
    // Every tool button, nav buttons included, is repainted in the ink; the mute button picks its
    // icon by the mute state.
    for (QToolButton *button : findChildren<QToolButton *>()) {
        const QString icon = button == m_mute ? (m_isMuted ? QStringLiteral("volume_off") : QStringLiteral("volume_up"))
                                              : button->property("iconName").toString();
        button->setIcon(MaterialIcons::icon(icon, ink));
    }
    // Shows answered items over targetCount, for example "3/20" when targetCount is 20.
    m_counter->setText(QStringLiteral("%1/%2").arg(m_answeredCount).arg(targetCount));
    m_counter->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(hex(ink)));
    m_modeChip->setText(words ? QStringLiteral("单词") : QStringLiteral("俚语"));
    // The mode chip is drawn in the ink for words and in the accent for slang.
    const QColor modeInk = words ? ink : accent;
    m_modeChip->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; "
                                             "border-radius: 10px; padding: 2px 8px; font-size: 12px; }")
                                  .arg(hex(modeInk)));
    // Unpinned, the chip shows only the outlined pin icon.
    m_pinChip->setText(m_pinned ? QStringLiteral("置顶") : QString());
    m_pinChip->setIcon(MaterialIcons::icon(m_pinned ? QStringLiteral("push_pin") : QStringLiteral("push_pin_outlined"),
                                           m_pinned ? accent : ink));
    m_pinChip->setIconSize(QSize(18, 18));
    m_pinChip->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                                            "padding: 2px 4px; font-size: 12px; }")
                                 .arg(hex(m_pinned ? accent : ink)));
    // The chip's own size hint is taken before the sheet's 12 px font applies,
    // which cut "置顶" on a narrow card: the icon, the gap, the text and the padding.
    QFont chipFont = m_pinChip->font();
    chipFont.setPixelSize(12);
    // With a text advance of 24 px the pinned chip is held at 18 + 6 + 24 + 10 = 58 px; unpinned
    // it has no minimum.
    m_pinChip->setMinimumWidth(m_pinned ? 18 + 6 + QFontMetrics(chipFont).horizontalAdvance(m_pinChip->text()) + 10
                                        : 0);

    // Loading wins over everything; then the empty message when the current mode has no current
    // item; otherwise the face.
    if (m_isLoading) {
        m_body->setCurrentWidget(m_loading);
    } else if ((words && !m_currentWord) || (!words && !m_currentSlang)) {
        m_empty->setText(words ? QStringLiteral("暂无单词") : QStringLiteral("暂无美剧俚语数据"));
        m_empty->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(hex(ink)));
        m_body->setCurrentWidget(m_empty);
    } else {
        m_body->setCurrentWidget(m_face);
    }
    const bool shown = m_body->currentWidget() == m_face;
    // The nav buttons show only with the face, and the face styling below is skipped for the other
    // pages.
    for (QToolButton *button : m_navButtons)
        button->setVisible(shown);
    if (!shown)
        return;

    // The softer lines: the ink 70 % of the way from the face, as far as it still reads.
    const QColor faded = AppColors::readable(AppColors::composite(ink, 0.7, m_faceColor), m_faceColor);
    // The meaning box is translucent, so its blue is judged against the tint blended onto the face
    // colour.
    const QColor meaning = AppColors::readable(QColor::fromRgba(kMeaningBlue),
                                               AppColors::composite(kMeaningTint, kMeaningTint.alphaF(), m_faceColor));
    // Stored so resizeEvent can tell whether the scale changed enough to restyle.
    m_scale = textScale();
    // At scale 1.5 the 28 px title becomes 42 px.
    const auto px = [this](int size) { return qRound(size * m_scale); };
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 700;").arg(hex(ink)).arg(px(28)));
    m_subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(hex(faded)).arg(px(14)));
    m_boxText->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(hex(meaning)).arg(px(15)));
    m_note->setStyleSheet(QStringLiteral("color: %1;").arg(hex(faded)));
    QFont note = m_note->font();
    note.setPixelSize(px(13));
    m_note->setFont(note);
    // The rule is the ink at alpha 70, found by the object name given in the constructor.
    findChild<QWidget *>(QStringLiteral("wallpaperNoteRule"))
        ->setStyleSheet(QStringLiteral("background: %1;").arg(hex(QColor(ink.red(), ink.green(), ink.blue(), 70))));
    // The note wraps at the face width minus 40, but never narrower than 160 px.
    const int noteWidth = std::max(160, m_face->width() - 40);
    if (words) {
        const Word &word = *m_currentWord;
        m_title->setText(word.word);
        // Until the whole word is read the line keeps its height, so the
        // definition does not jump when the phonetic arrives.
        m_subtitle->setText(m_currentWordWhole ? WallpaperLook::phoneticLine(word) : QStringLiteral(" "));
        m_subtitle->setVisible(true);
        m_boxText->setText(word.definition);
        const QString example = word.example.value_or(QString());
        // The example is cut to two lines, and the note row hides when the word has no example.
        m_note->setText(clampToLines(m_note->font(), example, 2, noteWidth));
        m_noteRow->setVisible(!example.isEmpty());
    } else {
        const Slang &slang = *m_currentSlang;
        m_title->setText(slang.phrase);
        m_subtitle->setVisible(false);
        m_boxText->setText(slang.meaning);
        // Slang context gets up to three lines and the row always shows.
        m_note->setText(clampToLines(m_note->font(), slang.contextForDisplay(), 3, noteWidth));
        m_noteRow->setVisible(true);
    }
}

double WallpaperContent::textScale() const
{
    // The smallest card is 280 × 320 (about 240 × 230 inside), the largest 600 × 700.
    const double across = width() / 280.0;
    // A 420 × 510 content gives 1.5 both ways, so scale 1.5; 600 × 700 gives about 2.14 and 2.06,
    // clamped to 1.8; anything smaller than 280 × 340 stays at 1.0.
    const double down = height() / 340.0;
    return std::clamp(std::min(across, down), 1.0, 1.8);
}

void WallpaperContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizes that move the scale by less than 0.05 leave the styles as they are.
    if (std::abs(textScale() - m_scale) >= 0.05)
        redraw();
}
