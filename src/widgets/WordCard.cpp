/*
 * Builds a word card as a column of blocks chosen by WordCardContent::blocks for the word held in
 * WordCardState. The whole column is built again whenever the state reports a change or the
 * theme's brightness changes. Each build function makes fresh widgets and reads its colours from
 * the scheme at build time. rebuild clears the pointers to the few widgets that are changed in
 * place later (accent chip, phonetic, exam body and arrow), so flipAccent and flipExam only ever
 * touch widgets of the current build. The accent and exam-open flags live on the card, so they
 * survive every rebuild.
 */
#include "widgets/WordCard.h"

#include "providers/wordcard/WordCardContent.h"
#include "providers/wordcard/WordCardState.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"
#include "widgets/TagChip.h"
#include "widgets/wordcard/FlowLayout.h"
#include "widgets/wordcard/WordCardParts.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gaps before a block: the title and the action row stand further apart.
constexpr int kLargeGap = 18;
// The default gap before a block; rebuild uses 0 before the title and kLargeGap plus 4, that is
// 22, before the action row.
constexpr int kSmallGap = 10;
// The card's own margin on all four sides.
constexpr int kPadding = 20;
// The margin inside each block surface; makeBlock takes 2 off the top, giving 12.
constexpr int kBlockPadding = 14;
constexpr int kIconSize = 18;

// Carried to the stylesheet through the "tone" property: applyStyle matches "muted" and "primary",
// and every other label takes the plain QLabel colour.
enum class Tone { Normal, Muted, Primary };

QString toneName(Tone tone)
{
    switch (tone) {
    case Tone::Muted:
        return QStringLiteral("muted");
    case Tone::Primary:
        return QStringLiteral("primary");
    case Tone::Normal:
        break;
    }
    return QStringLiteral("normal");
}

// Each card text is a wrapped label that can be selected with the mouse. It is plain text by
// default, so a word or definition is never read as markup; callers passing Qt::RichText escape
// their data first.
QLabel *cardTextLabel(const QString &name, const QString &text, Tone tone = Tone::Normal, qreal scale = 1.0,
                      QFont::Weight weight = QFont::Normal, Qt::TextFormat format = Qt::PlainText)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(format);
    label->setText(text);
    label->setWordWrap(true);
    label->setProperty("tone", toneName(tone));
    label->setFont(scaledFont(label->font(), scale, weight));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString cssColor(const QColor &color)
{
    // HexRgb drops any alpha, so both the stylesheet and the inline HTML spans get an opaque
    // "#rrggbb" colour.
    return color.name(QColor::HexRgb);
}

QString escaped(const QString &text)
{
    // Used on every data string placed into rich text, so a "<" or "&" in a word or sentence shows
    // literally instead of being taken as a tag.
    return text.toHtmlEscaped();
}

// A block on its own rounded surface, with an optional heading row.
struct Block
{
    BlockSurface *surface;
    QVBoxLayout *column;
};

// The surface owns the column layout; callers add their rows to column and hand back surface as
// the built block.
Block makeBlock(const QString &name)
{
    auto *surface = new BlockSurface(BlockSurface::Kind::Block);
    surface->setObjectName(name);
    auto *column = new QVBoxLayout(surface);
    column->setContentsMargins(kBlockPadding, kBlockPadding - 2, kBlockPadding, kBlockPadding);
    column->setSpacing(8);
    return {surface, column};
}

// Either the icon or the text may be empty and is then left out; the trailing stretch keeps what
// remains at the left.
QWidget *headingRow(const QString &icon, const QString &text, const ColorScheme &scheme)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!icon.isEmpty())
        layout->addWidget(createIconLabel(icon, scheme.primary, kIconSize));
    if (!text.isEmpty())
        layout->addWidget(cardTextLabel(QStringLiteral("blockHeading"), text, Tone::Primary, 1.0, QFont::DemiBold));
    layout->addStretch(1);
    return row;
}

FlowLayout *chipFlow(QVBoxLayout *column, int spacing = 8)
{
    // The flow sits on a holder widget, because the block's column takes widgets, and the caller
    // fills the returned flow with chips.
    auto *holder = new QWidget;
    auto *flow = new FlowLayout(holder, spacing, spacing);
    column->addWidget(holder);
    return flow;
}

} // namespace

// The state is a child of the card and is deleted with it. Every change it reports rebuilds the
// card, and its finished actions come to actionDone. The style is applied before the first build
// so that m_builtBrightness matches the blocks that build makes.
WordCard::WordCard(const Word &word, std::function<void()> onAddedToWordBook, QWidget *parent)
    : Card(parent)
    , m_state(new WordCardState(word, this))
    , m_onAddedToWordBook(std::move(onAddedToWordBook))
{
    connect(m_state, &WordCardState::changed, this, &WordCard::rebuild);
    connect(m_state, &WordCardState::actionDone, this, &WordCard::actionDone);
    setObjectName(QStringLiteral("wordCard"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(0);
    applyStyle();
    rebuild();
}

WordCard::~WordCard() = default;

const Word &WordCard::word() const
{
    return m_state->word();
}

const QList<Word> &WordCard::homophones() const
{
    return m_state->homophones();
}

// Always rebuilt, but homophones are looked up here only once the card has been shown; before
// that, the first showEvent does the lookup.
void WordCard::setWord(const Word &word)
{
    const bool otherWord = m_state->setWord(word);
    rebuild();
    if (otherWord && m_shown)
        m_state->lookUpHomophones();
}

void WordCard::showEvent(QShowEvent *event)
{
    Card::showEvent(event);
    // Only the first show starts a homophone lookup; later shows, after hiding, do not ask again.
    if (!m_shown) {
        m_shown = true;
        m_state->lookUpHomophones();
    }
}

void WordCard::changeEvent(QEvent *event)
{
    Card::changeEvent(event);
    // A theme switch can send several palette changes; m_restyleQueued folds them into one queued
    // call, which runs after they have all arrived.
    if (event->type() != QEvent::PaletteChange || m_restyleQueued)
        return;
    // Colours are taken when the blocks are built; a theme switch builds them again, once it has settled.
    m_restyleQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_restyleQueued = false;
            // A palette change that leaves the light or dark brightness as it was when the blocks
            // were built changes nothing here.
            if (int(AppTheme::schemeFor(this).brightness) == m_builtBrightness)
                return;
            applyStyle();
            rebuild();
        },
        Qt::QueuedConnection);
}

void WordCard::applyStyle()
{
    const ColorScheme &s = AppTheme::schemeFor(this);
    // Records the brightness the coming build's colours belong to, for the check in changeEvent.
    // The placeholders %1 to %7 are filled in order; hover and pressed overlay onPrimaryContainer
    // at 8% and 12% on primaryContainer.
    m_builtBrightness = int(s.brightness);
    setStyleSheet(
        QStringLiteral("QLabel { background: transparent; color: %1; }"
                       "QLabel[tone=\"muted\"] { color: %2; }"
                       "QLabel[tone=\"primary\"] { color: %3; }"
                       "QToolButton#speakButton { background: %4; border: 2px solid transparent; border-radius: 22px; }"
                       "QToolButton#speakButton:hover { background: %5; }"
                       "QToolButton#speakButton:pressed { background: %6; }"
                       "QToolButton#speakButton[focusMark=\"true\"] { border-color: %7; }")
            .arg(cssColor(s.onSurface), cssColor(s.onSurfaceVariant), cssColor(s.primary), cssColor(s.primaryContainer),
                 cssColor(AppColors::composite(s.onPrimaryContainer, 0.08, s.primaryContainer)),
                 cssColor(AppColors::composite(s.onPrimaryContainer, 0.12, s.primaryContainer)),
                 cssColor(AppTheme::focusRing(s))));
}

void WordCard::rebuild()
{
    // The old content widget is deleted along with all its blocks, and the four pointers are
    // cleared because they point into it; flipAccent and flipExam check them for null.
    if (m_content) {
        m_column->removeWidget(m_content);
        delete m_content;
    }
    m_accentChip = nullptr;
    m_phonetic = nullptr;
    m_examBody = nullptr;
    m_examArrow = nullptr;

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("wordCardContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_column->addWidget(m_content);

    // The blocks depend on the word and on whether homophones are known, so a homophone lookup
    // that returns results adds a block on its rebuild. A gap goes before each block except the
    // title, so the column starts flush with the card's padding.
    for (const WordCardBlock block : WordCardContent::blocks(m_state->word(), !m_state->homophones().isEmpty())) {
        QWidget *built = nullptr;
        int gap = kSmallGap;
        switch (block) {
        case WordCardBlock::Title:
            built = buildTitle();
            gap = 0;
            break;
        case WordCardBlock::Definitions:
            built = buildDefinitions();
            gap = kLargeGap;
            break;
        case WordCardBlock::PlainDefinition:
            built = buildPlainDefinition();
            gap = kLargeGap;
            break;
        case WordCardBlock::Homophones:
            built = buildHomophones();
            break;
        case WordCardBlock::Phrases:
            built = buildPhrases();
            break;
        case WordCardBlock::Synonyms:
            built = buildSynonyms();
            break;
        case WordCardBlock::Sentences:
            built = buildSentences();
            break;
        case WordCardBlock::RelatedWords:
            built = buildRelatedWords();
            break;
        case WordCardBlock::Mnemonic:
            built = buildMnemonic();
            break;
        case WordCardBlock::ExamSentences:
            built = buildExamSentences();
            break;
        case WordCardBlock::ExamQuestions:
            built = buildExamQuestions();
            break;
        case WordCardBlock::Actions:
            built = buildActions();
            gap = kLargeGap + 4;
            break;
        }
        if (gap > 0)
            column->addSpacing(gap);
        column->addWidget(built);
    }
    // Shown with all its blocks now rather than on the next turn of the event loop, so nothing flickers in late.
    m_content->show();
}

QWidget *WordCard::buildTitle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    auto *title = new QWidget;
    title->setObjectName(QStringLiteral("titleBlock"));
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    // The word itself at 2.3 times the base size, in bold.
    auto *word = cardTextLabel(QStringLiteral("wordText"), m_state->word().word, Tone::Normal, 2.3, QFont::Bold);
    left->addWidget(word);

    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    // Primary for the US accent and outline otherwise; flipAccent repeats this same choice when it
    // updates the chip in place, so the two must stay in step.
    m_accentChip = new TagChip(WordCardContent::accentLabel(m_usAccent), m_usAccent ? scheme.primary : scheme.outline);
    m_accentChip->setObjectName(QStringLiteral("accentChip"));
    m_accentChip->setClickable(true);
    connect(m_accentChip, &TagChip::clicked, this, &WordCard::flipAccent);
    line->addWidget(m_accentChip);

    auto *phonetic = new ClickableLabel;
    phonetic->setObjectName(QStringLiteral("phoneticText"));
    phonetic->setProperty("tone", toneName(Tone::Muted));
    phonetic->setFont(scaledFont(phonetic->font(), 1.1));
    phonetic->setText(WordCardContent::phonetic(m_state->word(), m_usAccent));
    // Clicking the phonetic text switches the accent just as clicking the chip does.
    connect(phonetic, &ClickableLabel::clicked, this, &WordCard::flipAccent);
    m_phonetic = phonetic;
    line->addWidget(phonetic);

    const QString partOfSpeech = m_state->word().partOfSpeechChinese();
    // The part-of-speech badge appears only when the word has one.
    if (!partOfSpeech.isEmpty()) {
        auto *badge = new TagChip(partOfSpeech, scheme.tertiary);
        badge->setObjectName(QStringLiteral("partOfSpeechBadge"));
        line->addWidget(badge);
    }
    line->addStretch(1);
    left->addLayout(line);
    row->addLayout(left, 1);

    auto *speaker = new QToolButton;
    speaker->setObjectName(QStringLiteral("speakButton"));
    speaker->setIcon(MaterialIcons::icon(QStringLiteral("volume_up"), scheme.onPrimaryContainer));
    speaker->setIconSize(QSize(24, 24));
    // A 48 px square with a 22 px border radius and a 2 px border in applyStyle draws as a circle;
    // the border turns to the focus colour when its focusMark property is "true".
    speaker->setFixedSize(48, 48);
    speaker->setFocusPolicy(Qt::StrongFocus);
    speaker->setCursor(Qt::PointingHandCursor);
    connect(speaker, &QToolButton::clicked, this, &WordCard::speak);
    row->addWidget(speaker, 0, Qt::AlignVCenter);
    return title;
}

QWidget *WordCard::buildDefinitions()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    Block block = makeBlock(QStringLiteral("definitionsBlock"));
    block.column->setSpacing(10);
    // A first pass finds whether any definition has a part of speech, which decides whether
    // tagless rows need a spacer.
    bool hasPos = false;
    for (const DefinitionEntry &entry : m_state->word().detail->definitions)
        hasPos = hasPos || !entry.pos.isEmpty();
    QList<QWidget *> posTags;
    for (const DefinitionEntry &entry : m_state->word().detail->definitions) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("definitionRow"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        // A column as wide as the widest tag keeps the meanings aligned.
        if (!entry.pos.isEmpty()) {
            auto *tag = new TagChip(entry.pos, scheme.primary);
            tag->setObjectName(QStringLiteral("posTag"));
            posTags.append(tag);
            layout->addWidget(tag, 0, Qt::AlignTop);
        } else if (hasPos) {
            auto *spacer = new QWidget;
            posTags.append(spacer);
            layout->addWidget(spacer);
        }
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(cardTextLabel(QStringLiteral("definitionText"), entry.tranCn, Tone::Normal, 1.08));
        // The other translation is optional and is shown only when present and not empty.
        if (entry.tranOther && !entry.tranOther->isEmpty())
            texts->addWidget(cardTextLabel(QStringLiteral("definitionOther"), *entry.tranOther, Tone::Muted, 0.9));
        layout->addLayout(texts, 1);
        block.column->addWidget(row);
    }
    // Every tag and spacer gets the widest tag's width: tags 30 and 44 px wide both become 44, and
    // so do the spacers.
    int tagWidth = 0;
    for (const QWidget *tag : std::as_const(posTags))
        tagWidth = std::max(tagWidth, tag->sizeHint().width());
    for (QWidget *tag : std::as_const(posTags))
        tag->setFixedWidth(tagWidth);
    return block.surface;
}

QWidget *WordCard::buildPlainDefinition()
{
    Block block = makeBlock(QStringLiteral("plainDefinitionBlock"));
    block.column->addWidget(
        cardTextLabel(QStringLiteral("definitionText"), m_state->word().definition, Tone::Normal, 1.08));
    return block.surface;
}

QWidget *WordCard::buildHomophones()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    Block block = makeBlock(QStringLiteral("homophonesBlock"));
    block.column->addWidget(headingRow(QStringLiteral("hearing"), QStringLiteral("同音词"), scheme));
    FlowLayout *flow = chipFlow(block.column);
    const QString muted = cssColor(scheme.onSurfaceVariant);
    for (const Word &homophone : m_state->homophones()) {
        // The homophone in bold and, when it has one, its definition in a small muted span after
        // two non-breaking spaces; both are escaped.
        QString html = QStringLiteral("<b>") + escaped(homophone.word) + QStringLiteral("</b>");
        if (!homophone.definition.isEmpty())
            html += QStringLiteral("&nbsp;&nbsp;<span style=\"font-size:small; color:%1\">%2</span>")
                        .arg(muted, escaped(homophone.definition));
        auto *chip = new RichChip(html, scheme.primary);
        chip->setObjectName(QStringLiteral("homophoneChip"));
        chip->setOutlined(true);
        chip->setClickable(true);
        // The word is copied into the lambda, so a click searches it through the static searchWord
        // without reaching into the card.
        const QString text = homophone.word;
        connect(chip, &RichChip::clicked, this, [text] { WordCardState::searchWord(text); });
        flow->addWidget(chip);
    }
    return block.surface;
}

QWidget *WordCard::buildPhrases()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    Block block = makeBlock(QStringLiteral("phrasesBlock"));
    block.column->addWidget(headingRow({}, QStringLiteral("常用搭配"), scheme));
    // WordCardContent decides which phrases are shown; each becomes one plain-text line.
    for (const PhraseEntry &phrase : WordCardContent::shownPhrases(*m_state->word().detail))
        block.column->addWidget(cardTextLabel(QStringLiteral("phraseText"), WordCardContent::phraseText(phrase)));
    return block.surface;
}

QWidget *WordCard::buildSynonyms()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    Block block = makeBlock(QStringLiteral("synonymsBlock"));
    block.column->addWidget(headingRow({}, QStringLiteral("同近义词"), scheme));
    // Each group gets its optional muted label and then its own flow of chips; these chips are
    // outlined but not clickable.
    for (const SynonymGroup &group : m_state->word().detail->synonyms) {
        const QString label = WordCardContent::synonymLabel(group);
        if (!label.isEmpty())
            block.column->addWidget(cardTextLabel(QStringLiteral("synonymLabel"), label, Tone::Muted, 0.9));
        FlowLayout *flow = chipFlow(block.column, 6);
        for (const QString &word : group.words) {
            auto *chip = new RichChip(escaped(word), scheme.secondary);
            chip->setObjectName(QStringLiteral("synonymChip"));
            chip->setOutlined(true);
            flow->addWidget(chip);
        }
    }
    return block.surface;
}

QWidget *WordCard::buildSentences()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    Block block = makeBlock(QStringLiteral("sentencesBlock"));
    // The heading is derived from the shown sentences, and the same list is then walked again to
    // number them from 1.
    block.column->addWidget(headingRow(
        {}, WordCardContent::sentencesHeading(WordCardContent::shownSentences(*m_state->word().detail)), scheme));
    int number = 0;
    for (const BilingualSentence &sentence : WordCardContent::shownSentences(*m_state->word().detail)) {
        auto *item = new QWidget;
        auto *layout = new QVBoxLayout(item);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(2);
        // The number prefix and the escaped English sentence, in italics, are joined as rich text.
        layout->addWidget(cardTextLabel(QStringLiteral("sentenceText"),
                                        escaped(WordCardContent::numberPrefix(++number)) + QStringLiteral("<i>")
                                            + escaped(sentence.en) + QStringLiteral("</i>"),
                                        Tone::Normal, 1.0, QFont::Normal, Qt::RichText));
        // A blank translation is no translation.
        if (!sentence.cn.trimmed().isEmpty())
            layout->addWidget(cardTextLabel(QStringLiteral("sentenceTranslation"), sentence.cn, Tone::Muted, 0.9));
        block.column->addWidget(item);
    }
    return block.surface;
}

QWidget *WordCard::buildRelatedWords()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    Block block = makeBlock(QStringLiteral("relatedWordsBlock"));
    block.column->addWidget(headingRow({}, QStringLiteral("同根词"), scheme));
    FlowLayout *flow = chipFlow(block.column, 6);
    for (const RelWordEntry &entry : m_state->word().detail->relWords) {
        // The related word in bold, followed by its escaped translation when there is one.
        QString html = QStringLiteral("<b>") + escaped(entry.word) + QStringLiteral("</b>");
        if (!entry.tran.isEmpty())
            html += QLatin1Char(' ') + escaped(entry.tran);
        auto *chip = new RichChip(html, scheme.tertiary);
        chip->setObjectName(QStringLiteral("relatedWordChip"));
        chip->setOutlined(true);
        flow->addWidget(chip);
    }
    return block.surface;
}

QWidget *WordCard::buildMnemonic()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    Block block = makeBlock(QStringLiteral("mnemonicBlock"));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(createIconLabel(QStringLiteral("lightbulb"), scheme.tertiary, 20), 0, Qt::AlignTop);
    // A missing mnemonic gives an empty label.
    row->addWidget(cardTextLabel(QStringLiteral("mnemonicText"), m_state->word().detail->mnemonic.value_or(QString())),
                   1);
    block.column->addLayout(row);
    return block.surface;
}

QWidget *WordCard::buildExamSentences()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    Block block = makeBlock(QStringLiteral("examSentencesBlock"));
    block.column->addWidget(headingRow({}, QStringLiteral("真题例句"), scheme));
    for (const RealExamEntry &entry : WordCardContent::shownExamSentences(*m_state->word().detail)) {
        auto *item = new QWidget;
        item->setObjectName(QStringLiteral("examSentence"));
        auto *layout = new QVBoxLayout(item);
        layout->setContentsMargins(0, 2, 0, 4);
        layout->setSpacing(2);
        layout->addWidget(cardTextLabel(QStringLiteral("examSentenceText"),
                                        QStringLiteral("<i>") + escaped(entry.en) + QStringLiteral("</i>"),
                                        Tone::Normal, 1.0, QFont::Normal, Qt::RichText));
        if (!entry.cn.isEmpty())
            layout->addWidget(cardTextLabel(QStringLiteral("examSentenceTranslation"), entry.cn, Tone::Muted, 0.9));
        const QString source = WordCardContent::examSource(entry);
        if (!source.isEmpty())
            layout->addWidget(cardTextLabel(QStringLiteral("examSource"), source, Tone::Muted, 0.8));
        block.column->addWidget(item);
    }
    return block.surface;
}

QWidget *WordCard::buildExamQuestions()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    Block block = makeBlock(QStringLiteral("examBlock"));
    // Tighter than other blocks because the header has 6 px margins of its own: 8 plus 6 gives the
    // usual 14 at the sides, and 6 plus 6 gives the usual 12 at the top.
    block.column->setContentsMargins(kBlockPadding - 6, kBlockPadding - 8, kBlockPadding - 6, kBlockPadding - 6);

    auto *header = new ClickableRow;
    header->setObjectName(QStringLiteral("examHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(6, 6, 6, 6);
    headerRow->setSpacing(6);
    headerRow->addWidget(createIconLabel(QStringLiteral("quiz"), scheme.primary, kIconSize));
    headerRow->addWidget(
        cardTextLabel(QStringLiteral("blockHeading"), QStringLiteral("考试真题"), Tone::Primary, 1.0, QFont::DemiBold));
    headerRow->addStretch(1);
    // The arrow follows m_examExpanded, which outlives rebuilds, so a rebuilt block opens or stays
    // closed as before.
    m_examArrow = createIconLabel(m_examExpanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                  scheme.onSurfaceVariant, 22);
    m_examArrow->setObjectName(QStringLiteral("examArrow"));
    m_examArrow->setProperty("expanded", m_examExpanded);
    headerRow->addWidget(m_examArrow);
    connect(header, &ClickableRow::clicked, this, &WordCard::flipExam);
    block.column->addWidget(header);

    m_examBody = new QWidget;
    m_examBody->setObjectName(QStringLiteral("examBody"));
    auto *body = new QVBoxLayout(m_examBody);
    body->setContentsMargins(6, 4, 6, 6);
    body->setSpacing(8);
    int number = 0;
    for (const ExamEntry &exam : m_state->word().detail->exams) {
        // An extra 6 px before every question but the first, on top of the body's 8 px spacing.
        if (number > 0)
            body->addSpacing(6);
        body->addWidget(cardTextLabel(QStringLiteral("examQuestion"),
                                      WordCardContent::numberPrefix(++number) + exam.question, Tone::Normal, 1.0,
                                      QFont::Medium));
        // Choice positions count from 1; a choice is marked right only when its position equals
        // rightChoice, so a value outside 1..choices.size() marks none.
        const int right = WordCardContent::rightChoice(exam);
        for (int position = 1; position <= exam.choices.size(); ++position) {
            const bool isRight = position == right;
            auto *choice = new BlockSurface(isRight ? BlockSurface::Kind::RightChoice : BlockSurface::Kind::Choice);
            choice->setObjectName(QStringLiteral("examChoice"));
            choice->setProperty("right", isRight);
            auto *row = new QHBoxLayout(choice);
            row->setContentsMargins(10, 7, 10, 7);
            row->setSpacing(10);
            auto *badge = new ChoiceBadge(WordCardContent::choiceLetter(position), isRight);
            badge->setObjectName(QStringLiteral("choiceBadge"));
            row->addWidget(badge, 0, Qt::AlignTop);
            auto *text = cardTextLabel(
                QStringLiteral("choiceText"), WordCardContent::cleanChoiceStr(exam.choices.at(position - 1)),
                isRight ? Tone::Primary : Tone::Normal, 1.0, isRight ? QFont::Bold : QFont::Normal);
            row->addWidget(text, 1);
            if (isRight) {
                QLabel *mark = createIconLabel(QStringLiteral("check_circle"), WordCardColors::rightAnswer(), 20);
                mark->setObjectName(QStringLiteral("rightMark"));
                row->addWidget(mark, 0, Qt::AlignVCenter);
            }
            body->addWidget(choice);
        }
        if (!exam.explain.isEmpty()) {
            // The explanation is escaped and set with 140% line height, muted and slightly
            // smaller.
            body->addWidget(cardTextLabel(QStringLiteral("examExplain"),
                                          QStringLiteral("<p style=\"line-height:140%\">") + escaped(exam.explain)
                                              + QStringLiteral("</p>"),
                                          Tone::Muted, 0.88, QFont::Normal, Qt::RichText));
        }
    }
    // Hidden before it joins the card, so a closed block never flashes; an open one shows with the card.
    if (!m_examExpanded)
        m_examBody->hide();
    block.column->addWidget(m_examBody);
    return block.surface;
}

QWidget *WordCard::buildActions()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("actionRow"));
    auto *flow = new FlowLayout(row, 10, 10);
    // The buttons wrap as the card narrows and stay centred on each line.
    flow->setCentered(true);
    for (const WordCardActionInfo &info : WordCardContent::actions(m_state->word())) {
        auto *button = new QPushButton(MaterialIcons::icon(info.iconName, scheme.onSecondaryContainer), info.label);
        button->setObjectName(info.objectName);
        button->setProperty("variant", QStringLiteral("tonal"));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setCursor(Qt::PointingHandCursor);
        // The info is copied into the lambda, and the state runs it; with the state as the
        // connection's context, the connection ends when the state is deleted.
        connect(button, &QPushButton::clicked, m_state, [this, info] { m_state->run(info); });
        flow->addWidget(button);
    }
    return row;
}

void WordCard::flipAccent()
{
    // Updates the accent chip and the phonetic text in place without a rebuild; later rebuilds
    // read m_usAccent for the same choice.
    m_usAccent = !m_usAccent;
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    if (m_accentChip) {
        m_accentChip->setText(WordCardContent::accentLabel(m_usAccent));
        m_accentChip->setColor(m_usAccent ? scheme.primary : scheme.outline);
    }
    if (m_phonetic)
        m_phonetic->setText(WordCardContent::phonetic(m_state->word(), m_usAccent));
}

void WordCard::flipExam()
{
    // Shows or hides the body in place and redraws the arrow to match, keeping its "expanded"
    // property in step.
    m_examExpanded = !m_examExpanded;
    if (m_examBody)
        m_examBody->setVisible(m_examExpanded);
    if (m_examArrow) {
        m_examArrow->setPixmap(
            MaterialIcons::pixmap(m_examExpanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                  AppTheme::schemeFor(this).onSurfaceVariant, 22));
        m_examArrow->setProperty("expanded", m_examExpanded);
    }
}

void WordCard::speak()
{
    // Speaks the word in the current accent; the returned future goes to MediaNotices::watchSpeech
    // along with this card and a log prefix.
    MediaNotices::watchSpeech(TtsService::instance().speak(m_state->word().word, m_usAccent), this,
                              "word card: speaking failed:");
}

void WordCard::actionDone(const WordCardActionInfo &info)
{
    // The notice is shown for every finished action; everything below applies only to adding to
    // the word book when a callback was given.
    SnackBarHost::showFor(this, info.notice, info.noticeMs);
    if (info.action != WordCardAction::AddToWordBook || !m_onAddedToWordBook)
        return;
    // The host's action moves the learner on at once (it closes the card's
    // sheet and opens the word book), and the notice shown for the card goes
    // with the card before anyone sees it. So it moves to the page the action
    // opens, for its time there. Nothing of the card is read after the
    // action: the host may have deleted it.
    const QPointer<SnackBarHost> host = SnackBarHost::of(this);
    // The notice is copied out of info before the action runs, since nothing of the card is read
    // afterwards.
    SnackBarRequest notice;
    notice.text = info.notice;
    notice.durationMs = info.noticeMs;
    QPointer<QWidget> opened;
    QList<QMetaObject::Connection> watches;
    // Every Navigator under the host's widget is watched, and the last page pushed during the
    // action is kept in opened.
    if (host && host->host()) {
        for (Navigator *navigator : host->host()->findChildren<Navigator *>())
            watches << connect(navigator, &Navigator::pushed, host, [&opened](QWidget *page) { opened = page; });
    }
    // Keep the action alive while it runs.
    const std::function<void()> afterAdd = m_onAddedToWordBook;
    afterAdd();
    // The watches capture the local opened by reference, so they are cut before this function
    // returns.
    for (const QMetaObject::Connection &watch : std::as_const(watches))
        disconnect(watch);
    // Only when a page was pushed during the action and the host is still alive; the notice then
    // belongs to that page.
    if (host && opened) {
        notice.owner = opened;
        host->show(std::move(notice));
    }
}
