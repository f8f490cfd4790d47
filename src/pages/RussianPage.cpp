/*
 * Stacks three scrollable tabs (alphabet, phrases, numbers) under an underline tab bar, and the
 * bar's current index drives the stack directly. The alphabet tab groups letter tiles by type.
 * Tapping a tile toggles the selected position, updates the selection mark of each tile and
 * rebuilds a detail card at the top of the alphabet column. Speaker controls and newly selected
 * letters all go through speak(), which hands the text to the Russian speech service without
 * waiting for it. The page paints its own scheme-dependent background and recolours the idle tab
 * text whenever the palette changes.
 */
#include "pages/RussianPage.h"

#include "models/RussianAlphabet.h"
#include "pages/russian/RussianParts.h"
#include "providers/russian/RussianLessons.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/PageFrame.h"
#include "widgets/ReadableAccent.h"
#include "widgets/UnderlineTabBar.h"
#include "widgets/wordcard/FlowLayout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Wraps one tab's content in a frameless area that scrolls only vertically. Because the area is
// resizable, the MaxWidthContent wrapper takes the viewport's width and keeps the content in a
// readable column with the given margins.
QScrollArea *tabScroll(QWidget *content, const QString &name, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new MaxWidthContent(content, QMargins(16, 16, 16, 24)));
    // The page paints its own background; the list must not cover it.
    scroll->viewport()->setAutoFillBackground(false);
    // The MaxWidthContent wrapper must not fill either, or it would hide the painted background
    // just as the viewport would.
    scroll->widget()->setAutoFillBackground(false);
    return scroll;
}

// Returns a margin-free column on the content, since tabScroll's wrapper already supplies the
// margins, with 12 px between cards.
QVBoxLayout *padded(QWidget *content)
{
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

} // namespace

// Tabs and stack pages are added in the same order, so a tab's index is also its stack index and
// currentChanged can feed setCurrentIndex unchanged.
RussianPage::RussianPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("russianPage"));
    auto *column = createPageColumn(this, title());

    m_tabs = new UnderlineTabBar(AccentColors::indigo, this);
    m_tabs->setObjectName(QStringLiteral("russianTabs"));
    m_tabs->addTab(QStringLiteral("字母表"));
    m_tabs->addTab(QStringLiteral("常用语"));
    m_tabs->addTab(QStringLiteral("数字"));
    // The tabs stand over the page's readable column, not across a wide window.
    column->addLayout(MaxWidthContent::centredRow(m_tabs));

    m_stack = new QStackedWidget(this);
    // The order of these three lines must follow the three addTab calls above; swapping one
    // without the other would show the wrong content under a tab.
    m_stack->addWidget(tabScroll(buildAlphabetTab(), QStringLiteral("alphabetTab"), m_stack));
    m_stack->addWidget(tabScroll(buildPhrasesTab(), QStringLiteral("phrasesTab"), m_stack));
    m_stack->addWidget(tabScroll(buildNumbersTab(), QStringLiteral("numbersTab"), m_stack));
    column->addWidget(m_stack, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);
    // Sets the idle tab colour for the scheme in effect at construction; changeEvent repeats this
    // on each palette change.
    applyBarColors();
}

QString RussianPage::title()
{
    return QStringLiteral("俄语入门");
}

// Keeps the tab's column in m_alphabetColumn so that showDetailCard can later insert the letter
// card at index 0, above the three groups, the tip box and the closing stretch.
QWidget *RussianPage::buildAlphabetTab()
{
    auto *content = new QWidget;
    m_alphabetColumn = padded(content);
    // The counts in these labels are fixed text; what each grid actually holds comes from
    // russianAlphabet() filtered by the type string.
    m_alphabetColumn->addWidget(buildGroup(QStringLiteral("vowel"), QStringLiteral("元音 (10)"), QStringLiteral("mic"),
                                           AccentColors::red, content));
    m_alphabetColumn->addWidget(buildGroup(QStringLiteral("consonant"), QStringLiteral("辅音 (21)"),
                                           QStringLiteral("speaker"), AccentColors::blue, content));
    m_alphabetColumn->addWidget(buildGroup(QStringLiteral("sign"), QStringLiteral("硬/软音符号 (2)"),
                                           QStringLiteral("keyboard_control"), AccentColors::grey, content));
    m_alphabetColumn->addWidget(buildTipBox(content));
    m_alphabetColumn->addStretch(1);
    return content;
}

// Builds one letter group: a header row with icon, coloured title and a total, then a flow grid
// holding only the letters whose type equals the given string, each connected to tapLetter.
QWidget *RussianPage::buildGroup(const QString &type, const QString &label, const QString &icon, const QColor &color,
                                 QWidget *parent)
{
    auto *group = new QWidget(parent);
    group->setObjectName(QStringLiteral("letterGroup_") + type);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new IconGlyph(icon, SchemeColors::fixed(color), 20, group));
    auto *title = new SchemeLabel(label, 15, QFont::DemiBold, group);
    title->setObjectName(QStringLiteral("groupTitle"));
    title->setColor(SchemeColors::readableAccent(color));
    title->setWordWrap(false);
    header->addWidget(title);
    header->addStretch(1);
    // The same fixed total text is shown in every group's header, not the number of tiles in that
    // group.
    auto *total = new SchemeLabel(QStringLiteral("33 个字母"), 12, QFont::Normal, group);
    total->setObjectName(QStringLiteral("groupTotal"));
    total->setColor(SchemeColors::onSurfaceVariant());
    total->setWordWrap(false);
    header->addWidget(total);
    column->addLayout(header);

    auto *grid = new QWidget(group);
    grid->setObjectName(QStringLiteral("letterGrid"));
    auto *flow = new FlowLayout(grid, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // The loop runs over the whole alphabet so that i is a letter's position in the full list.
    // With a list of vowel, consonant, vowel, the second vowel tile gets position 2, and tapLetter
    // can index russianAlphabet() with it directly.
    const QList<RussianLetter> &letters = russianAlphabet();
    for (int i = 0; i < letters.size(); ++i) {
        if (letters[i].type != type)
            continue;
        auto *tile = new LetterTile(letters[i], i, grid);
        connect(tile, &LetterTile::clicked, this, &RussianPage::tapLetter);
        flow->addWidget(tile);
        // m_tiles gathers the tiles of all groups, which lets tapLetter reset selection across
        // groups in a single pass.
        m_tiles.append(tile);
    }
    column->addWidget(grid);
    return group;
}

// Builds a fixed card of study tips, with a heading in the Russian text colour and the tips in the
// variant colour.
QWidget *RussianPage::buildTipBox(QWidget *parent)
{
    TintBox *box = RussianParts::card(parent);
    box->setObjectName(QStringLiteral("russianTipBox"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    auto *heading = new SchemeLabel(QStringLiteral("学习提示"), 15, QFont::Bold, box);
    heading->setColor(&RussianColors::text);
    column->addWidget(heading);
    auto *text = new SchemeLabel(QStringLiteral("• 点击字母查看详情，点击 🔊 听发音\n"
                                                "• 俄语字母与英语有7个相同字形但发音不同：В=V, Н=N, Р=R, С=S, "
                                                "У=U, Х=KH, Е=YE\n"
                                                "• Ъ和Ь本身不发音，影响前面辅音\n"
                                                "• 重音对俄语发音至关重要"),
                                 13, QFont::Normal, box);
    text->setObjectName(QStringLiteral("tipText"));
    text->setColor(SchemeColors::onSurfaceVariant());
    column->addWidget(text);
    return box;
}

// Builds one card per entry of RussianLessons::phrases(). The number of cards follows that list,
// not the count written in the header.
QWidget *RussianPage::buildPhrasesTab()
{
    auto *content = new QWidget;
    QVBoxLayout *column = padded(content);
    column->addWidget(RussianParts::gradientHeader(QStringLiteral("🗣️"), QStringLiteral("日常用语"),
                                                   QStringLiteral("16 句最常用的俄语表达"), content));
    for (const RussianPhrase &phrase : RussianLessons::phrases()) {
        TintBox *card = RussianParts::card(content);
        card->setObjectName(QStringLiteral("phraseCard"));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(16, 12, 12, 12);
        row->setSpacing(12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto *ru = new SchemeLabel(phrase.ru, 20, QFont::Bold, card);
        ru->setObjectName(QStringLiteral("phraseRu"));
        ru->setColor(&RussianColors::text);
        texts->addWidget(ru);
        auto *translit = new SchemeLabel(QStringLiteral("「") + phrase.translit + QStringLiteral("」"), 14,
                                         QFont::Medium, card);
        translit->setObjectName(QStringLiteral("phraseTranslit"));
        translit->setColor(AccentColors::indigo);
        texts->addWidget(translit);
        auto *meaning = new SchemeLabel(phrase.en + QLatin1Char('\n') + phrase.cn, 13, QFont::Normal, card);
        meaning->setObjectName(QStringLiteral("phraseMeaning"));
        meaning->setColor(SchemeColors::onSurfaceVariant());
        texts->addWidget(meaning);
        row->addLayout(texts, 1);
        TintBox *speaker = RussianParts::speakerButton(QStringLiteral("phraseSpeaker"), false, card);
        // The Russian text is copied into the lambda, so a click speaks that phrase independently
        // of the list it came from.
        const QString text = phrase.ru;
        connect(speaker, &TintBox::clicked, this, [this, text] { speak(text); });
        row->addWidget(speaker, 0, Qt::AlignVCenter);
        column->addWidget(card);
    }
    column->addStretch(1);
    return content;
}

// Builds one row per entry of RussianLessons::numbers(). The digits label has a fixed 36 px width
// so the Russian words in every row start at the same x.
QWidget *RussianPage::buildNumbersTab()
{
    auto *content = new QWidget;
    QVBoxLayout *column = padded(content);
    column->addWidget(RussianParts::gradientHeader(QStringLiteral("🔢"), QStringLiteral("数字 0–10"),
                                                   QStringLiteral("俄语数字入门"), content));
    for (const RussianNumber &number : RussianLessons::numbers()) {
        TintBox *card = RussianParts::card(content);
        card->setObjectName(QStringLiteral("numberRow"));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(16, 10, 12, 10);
        row->setSpacing(12);
        auto *digits = new SchemeLabel(number.num, 18, QFont::Bold, card);
        digits->setObjectName(QStringLiteral("numberDigits"));
        digits->setColor(AccentColors::indigo);
        digits->setFixedWidth(36);
        row->addWidget(digits);
        auto *ru = new SchemeLabel(number.ru, 20, QFont::Bold, card);
        ru->setObjectName(QStringLiteral("numberRu"));
        ru->setColor(&RussianColors::text);
        row->addWidget(ru, 1);
        auto *translit = new SchemeLabel(number.translit, 14, QFont::Normal, card);
        translit->setObjectName(QStringLiteral("numberTranslit"));
        translit->setColor(SchemeColors::onSurfaceVariant());
        translit->setWordWrap(false);
        row->addWidget(translit);
        TintBox *speaker = RussianParts::speakerButton(QStringLiteral("numberSpeaker"), false, card);
        const QString text = number.ru;
        connect(speaker, &TintBox::clicked, this, [this, text] { speak(text); });
        row->addWidget(speaker);
        column->addWidget(card);
    }
    column->addStretch(1);
    return content;
}

// Toggles the selection. Tapping the open letter again sets m_selected to -1 and says nothing,
// while tapping any other letter selects it and speaks its example. After that, each tile is
// marked selected only if its position matches, so with -1 none is, and the detail card is rebuilt
// to match.
void RussianPage::tapLetter(int position)
{
    if (position == m_selected) {
        m_selected = -1;
    } else {
        m_selected = position;
        speak(russianAlphabet()[position].example);
    }
    for (LetterTile *tile : m_tiles)
        tile->setSelected(tile->position() == m_selected);
    showDetailCard();
}

// Always removes the previous card first. It is hidden at once because deleteLater only destroys
// it later, and until then it would still be shown. The range check makes -1, or any position past
// the alphabet, leave no card.
void RussianPage::showDetailCard()
{
    if (m_detailCard) {
        m_detailCard->hide();
        m_detailCard->deleteLater();
        m_detailCard = nullptr;
    }
    if (m_selected < 0 || m_selected >= russianAlphabet().size())
        return;
    const RussianLetter &letter = russianAlphabet()[m_selected];
    // The card is parented to the alphabet content widget and inserted at index 0, so it sits
    // above the letter groups.
    TintBox *card = RussianParts::letterDetailCard(letter, m_alphabetColumn->parentWidget());
    const QString example = letter.example;
    // Both named controls inside the card speak the letter's example. findChild looks them up by
    // the object names the card gives them, and each lambda holds its own copy of the example
    // text.
    for (const char *name : {"detailSpeaker", "detailPlayBar"}) {
        auto *control = card->findChild<TintBox *>(QString::fromLatin1(name));
        connect(control, &TintBox::clicked, this, [this, example] { speak(example); });
    }
    m_alphabetColumn->insertWidget(0, card);
    card->show();
    m_detailCard = card;
}

// Every spoken text goes through here. The returned future is handed to MediaNotices together with
// the page and a log prefix, instead of being awaited.
void RussianPage::speak(const QString &text)
{
    // Not awaited: failures fall back to system speech inside the service and
    // the page shows nothing either way.
    MediaNotices::watchSpeech(TtsService::instance().speakRussian(text), this, "russian: speaking failed:");
}

// A dark scheme gets a fixed light grey idle colour for the tabs, and a light scheme gets a
// default-constructed QColor.
void RussianPage::applyBarColors()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_tabs->setIdleColor(scheme.isDark() ? QColor(0xFFB0B0B0) : QColor());
}

// Fills the whole page with the Russian background for the current scheme. The tab scroll areas
// and their wrappers do not fill, so this colour shows through them.
void RussianPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), RussianColors::background(AppTheme::schemeFor(this)));
}

// The background and the idle tab colour both depend on the scheme, so a palette change recomputes
// the tab colour and schedules a repaint.
void RussianPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyBarColors();
        update();
    }
}
