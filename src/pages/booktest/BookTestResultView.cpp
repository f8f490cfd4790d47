/*
 * Builds, in the constructor alone, the view shown after a book-test answer. In order it adds a
 * right-or-wrong banner and the answer block. Then come the synonyms, sentences and same-root
 * blocks, each added only when the word's detail has entries of that kind. Last comes the next
 * button, whose text depends on lastQuestion and whose clicked is forwarded as nextRequested.
 * Every block is a TintedBlock with its fill and border fixed at creation. The build methods read
 * the copied Word in m_word. Label colours are written into style sheets as the widgets are built.
 */
#include "pages/booktest/BookTestResultView.h"

#include "providers/booktest/BookTest.h"
#include "providers/wordcard/WordCardContent.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/ReadableAccent.h"
#include "widgets/TagChip.h"
#include "widgets/wordcard/FlowLayout.h"
#include "widgets/wordcard/WordCardParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Opacity of each accent block's fill. headingInk adjusts the heading colour for this same value,
// so the two stay in step.
constexpr double kTint = 0.12;

// A rounded block on a tint of its colour with a border of that colour.
class TintedBlock : public QWidget
{
public:
    // Stores the fill and border colours once; nothing in this class changes them afterwards.
    TintedBlock(const QColor &tint, const QColor &border, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_tint(tint)
        , m_border(border)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_border, 1));
        painter.setBrush(m_tint);
        // The half-pixel inset puts the 1-pixel border fully inside the widget; corners have
        // radius 12.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    QColor m_tint;
    QColor m_border;
};

// Makes a named label and fixes its colour and a transparent background in a style sheet, so the
// block's painted tint shows through behind the text.
QLabel *label(const QString &name, const QString &text, int pixelSize, const QColor &color, bool bold = false)
{
    auto *l = createNamedLabel(name, text, pixelSize, bold, Qt::AlignLeft | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

// A block's heading (or a mark in it) in its accent over the block's tint,
// moved as far as it needs to read (blue, orange and green do not on their
// own light tints).
QColor headingInk(const QWidget *view, const QColor &accent)
{
    // Adjusts the accent for a tint at kTint opacity, then resolves it against this widget's
    // colour scheme.
    return SchemeColors::readableAccent(accent, kTint)(AppTheme::schemeFor(view));
}

// Gives every block the same inner layout: 16 at the sides and bottom, 14 on top and 8 between
// rows.
QVBoxLayout *blockColumn(QWidget *block)
{
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(8);
    return column;
}

} // namespace

BookTestResultView::BookTestResultView(const Word &word, bool correct, bool lastQuestion, QWidget *parent)
    : QWidget(parent)
    , m_word(word)
{
    setObjectName(QStringLiteral("resultView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // The banner and the answer block are always present.
    column->addWidget(buildBanner(correct));
    column->addWidget(buildAnswer(correct));
    // Each optional block is added only when its list is non-empty. The order stays synonyms, then
    // sentences, then related words.
    if (!word.detail->synonyms.isEmpty())
        column->addWidget(buildSynonyms());
    if (!word.detail->sentences.isEmpty())
        column->addWidget(buildSentences());
    if (!word.detail->relWords.isEmpty())
        column->addWidget(buildRelatedWords());

    // The button text depends on lastQuestion: one label for the last question, another for the
    // rest.
    m_next = new QPushButton(lastQuestion ? QStringLiteral("查看结果") : QStringLiteral("下一题"), this);
    m_next->setObjectName(QStringLiteral("nextButton"));
    m_next->setProperty("variant", QStringLiteral("blue"));
    m_next->setMinimumHeight(48);
    m_next->setCursor(Qt::PointingHandCursor);
    // Connects a signal to a signal, so a click is re-emitted directly as nextRequested.
    connect(m_next, &QPushButton::clicked, this, &BookTestResultView::nextRequested);
    // Adds 4 on top of the column spacing of 14 before the button.
    column->addSpacing(4);
    column->addWidget(m_next);
}

QWidget *BookTestResultView::buildBanner(bool correct)
{
    // Green for a right answer, red for a wrong one.
    const QColor color = correct ? AccentColors::green : AccentColors::red;
    const TagColors colors = AppColors::tag(this, color);
    // The tag background serves as both fill and border, so the banner shows no separate edge.
    auto *banner = new TintedBlock(colors.background, colors.background);
    banner->setObjectName(QStringLiteral("resultBanner"));
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    // Stretches on both sides keep the icon and the text centred as one group.
    row->addStretch(1);
    auto *icon = new QLabel;
    icon->setPixmap(
        MaterialIcons::pixmap(correct ? QStringLiteral("check_circle") : QStringLiteral("cancel"), colors.text, 24));
    row->addWidget(icon);
    row->addWidget(label(QStringLiteral("resultText"),
                         correct ? QStringLiteral("回答正确!") : QStringLiteral("回答错误"), 17, colors.text, true));
    row->addStretch(1);
    return banner;
}

QWidget *BookTestResultView::buildAnswer(bool correct)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // The answer block uses the neutral block surface instead of an accent tint.
    auto *box = new TintedBlock(AppColors::blockSurface(scheme), scheme.outlineVariant);
    box->setObjectName(QStringLiteral("answerBox"));
    auto *column = blockColumn(box);
    // Tighter than the default 8 from blockColumn.
    column->setSpacing(6);
    // Centres each label and appends it to the answer column.
    const auto centred = [column](QLabel *l) {
        l->setAlignment(Qt::AlignCenter);
        column->addWidget(l);
    };
    // The heading wording differs between a right and a wrong answer.
    centred(label(QStringLiteral("answerHeading"), correct ? QStringLiteral("本题答案") : QStringLiteral("正确答案"),
                  13, scheme.onSurfaceVariant));
    centred(label(QStringLiteral("answerWord"), m_word.word, 28, scheme.onSurface, true));
    centred(label(QStringLiteral("answerPhonetic"), BookTest::phoneticLine(m_word), 15, scheme.onSurfaceVariant));
    centred(label(QStringLiteral("answerDefinition"), m_word.definition, 16, scheme.onSurface));
    return box;
}

QWidget *BookTestResultView::buildSynonyms()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // Blue tint at kTint, with a border derived from the same blue.
    auto *block = new TintedBlock(AppColors::withOpacity(AccentColors::blue, kTint),
                                  AppColors::blockBorder(AccentColors::blue));
    block->setObjectName(QStringLiteral("synonymsBlock"));
    auto *column = blockColumn(block);
    column->addWidget(label(QStringLiteral("blockHeading"), QStringLiteral("同义词"), 15,
                            headingInk(this, AccentColors::blue), true));
    const QList<SynonymGroup> &groups = m_word.detail->synonyms;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const SynonymGroup &group = groups.at(i);
        auto *groupBox = new QWidget;
        auto *groupColumn = new QVBoxLayout(groupBox);
        // Adds a bottom margin of 6 after every group but the last. With three groups, the first
        // two get 6 and the third gets 0.
        groupColumn->setContentsMargins(0, 0, 0, i + 1 < groups.size() ? 6 : 0);
        groupColumn->setSpacing(6);
        // Part of speech and translation are joined by a space and trimmed. If both are empty, the
        // meaning label is skipped; if only one is present, no stray space remains.
        const QString meaning = QString(group.pos + QLatin1Char(' ') + group.tran).trimmed();
        if (!meaning.isEmpty())
            groupColumn->addWidget(label(QStringLiteral("synonymMeaning"), meaning, 14, scheme.onSurfaceVariant));
        auto *chips = new QWidget;
        // The chips sit on their own widget so the FlowLayout can arrange them.
        auto *flow = new FlowLayout(chips, 6, 6);
        for (const QString &synonym : group.words) {
            auto *chip = new TagChip(synonym, AccentColors::blue);
            chip->setObjectName(QStringLiteral("synonymChip"));
            flow->addWidget(chip);
        }
        groupColumn->addWidget(chips);
        column->addWidget(groupBox);
    }
    return block;
}

QWidget *BookTestResultView::buildSentences()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    auto *block = new TintedBlock(AppColors::withOpacity(AccentColors::green, kTint),
                                  AppColors::blockBorder(AccentColors::green));
    block->setObjectName(QStringLiteral("sentencesBlock"));
    auto *column = blockColumn(block);
    // The heading text comes from WordCardContent, computed from the sentence list.
    column->addWidget(label(QStringLiteral("blockHeading"), WordCardContent::sentencesHeading(m_word.detail->sentences),
                            15, headingInk(this, AccentColors::green), true));
    int number = 0;
    for (const BilingualSentence &sentence : m_word.detail->sentences) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        // Numbers start at 1 ("1.", "2.", …) and use the green heading ink.
        auto *mark = label(QStringLiteral("sentenceNumber"), QString::number(++number) + QLatin1Char('.'), 14,
                           headingInk(this, AccentColors::green), true);
        // Top alignment keeps the number level with the first line of the texts beside it.
        row->addWidget(mark, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *english = label(QStringLiteral("sentenceEn"), sentence.en, 14, scheme.onSurface);
        // The English sentence is set in italics.
        QFont italic = english->font();
        italic.setItalic(true);
        english->setFont(italic);
        texts->addWidget(english);
        if (!sentence.cn.isEmpty()) {
            auto *chinese = label(QStringLiteral("sentenceCn"), sentence.cn, 13, scheme.onSurfaceVariant);
            // The Chinese line is indented 12 under its English sentence.
            chinese->setContentsMargins(12, 0, 0, 0);
            texts->addWidget(chinese);
        }
        // Stretch 1 lets the texts take all the width the number leaves.
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    return block;
}

QWidget *BookTestResultView::buildRelatedWords()
{
    // The fill is amber, while the border, heading and chips use orange.
    auto *block = new TintedBlock(AppColors::withOpacity(AccentColors::amber, kTint),
                                  AppColors::blockBorder(AccentColors::orange));
    block->setObjectName(QStringLiteral("relatedBlock"));
    auto *column = blockColumn(block);
    column->addWidget(label(QStringLiteral("blockHeading"), QStringLiteral("同根词"), 15,
                            headingInk(this, AccentColors::orange), true));
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    for (const RelWordEntry &entry : m_word.detail->relWords) {
        // The word and translation are HTML-escaped before being wrapped, so the bold tag is the
        // only markup. The translation is appended only when it is non-empty.
        QString html = QStringLiteral("<b>") + entry.word.toHtmlEscaped() + QStringLiteral("</b>");
        if (!entry.tran.isEmpty())
            html += QStringLiteral(" ") + entry.tran.toHtmlEscaped();
        auto *chip = new RichChip(html, AccentColors::orange);
        chip->setObjectName(QStringLiteral("relatedChip"));
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    return block;
}
