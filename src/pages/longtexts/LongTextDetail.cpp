/*
 * Builds the detail view of one long text. From top to bottom it shows the title, category and
 * source, a note, the Chinese translation when present, the selectable English text, any
 * comprehension exercises and two action buttons. Each exercise is an ExerciseCard made of
 * OptionRow buttons. The first choice locks the card, shows the explanation, colours the chosen
 * row by isRight and then emits answered. The add and close buttons only forward their clicks as
 * addRequested and closeRequested. Most colours are fixed from the scheme at construction; palette
 * changes rerun the restyle methods.
 */
#include "pages/longtexts/LongTextDetail.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/Card.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/SelectableText.h"
#include "widgets/TagChip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Corner radius of each exercise card's outline.
constexpr qreal kDetailRadius = 12;

// A row of an exercise: neutral, or in the verdict's colours once chosen.
class OptionRow : public QAbstractButton
{
public:
    // Strong focus and hover tracking let keyboard focus and mouse-over repaint the row. The fixed
    // vertical policy keeps each row at its hinted height.
    OptionRow(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The colour of the verdict; invalid while neutral.
    void setVerdictColor(const QColor &color)
    {
        // Bold marks a verdict. restyle calls this for every row, so rows that were not chosen get
        // an invalid colour and normal weight.
        m_verdict = color;
        QFont f = font();
        f.setBold(color.isValid());
        setFont(f);
        setCursor(Qt::ArrowCursor);
        update();
    }
    QColor verdictColor() const { return m_verdict; }
    // The text is measured in bold so the hint does not grow when a verdict turns it bold. There
    // are 16 px on each side and 10 px above and below: 200 px of text gives a width of 232.
    QSize sizeHint() const override
    {
        QFont bold = font();
        bold.setBold(true);
        return QSize(QFontMetrics(bold).horizontalAdvance(text()) + 32, QFontMetrics(bold).height() + 20);
    }

protected:
    // A verdict sets fill, border and text from its tag colours. Without one, hovering an enabled
    // row lightens the fill. The focus ring then overrides the border in either case. The 16 px
    // text inset matches the padding in sizeHint.
    void paintEvent(QPaintEvent *) override
    {
        const ColorScheme &scheme = AppTheme::schemeFor(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = scheme.surfaceContainerHigh;
        QPen border(scheme.outlineVariant, 1);
        QColor ink = scheme.onSurface;
        if (m_verdict.isValid()) {
            const TagColors tag = AppColors::tag(scheme, m_verdict);
            fill = tag.background;
            border = QPen(m_verdict, 1.5);
            ink = tag.text;
        } else if (underMouse() && isEnabled()) {
            fill = scheme.surfaceContainerHighest;
        }
        if (FocusMarks::shows(this))
            border = QPen(AppTheme::focusRing(scheme), 2);
        painter.setPen(border);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    }

private:
    QColor m_verdict;
};

// Headings are plain text at 1.1× size in bold, coloured through a style sheet.
QLabel *detailHeading(const QString &text, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(scaledFont(label->font(), 1.1, QFont::Bold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

// A block in the tag colours of `color` with an icon and a text.
QFrame *tintedBlock(const QString &name, const QString &iconName, const QString &text, const QColor &color,
                    const ColorScheme &scheme, QWidget *parent)
{
    // The background uses an object-name selector so the child labels do not also paint it. The
    // label is named name + "Text" so it can be found by name.
    const TagColors tag = AppColors::tag(scheme, color);
    auto *block = new QFrame(parent);
    block->setObjectName(name);
    block->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: 12px; }").arg(name, tag.background.name()));
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto *icon = new QLabel(block);
    icon->setPixmap(MaterialIcons::pixmap(iconName, tag.text, 20));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *label = new QLabel(block);
    label->setObjectName(name + QStringLiteral("Text"));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(tag.text.name()));
    row->addWidget(label, 1);
    return block;
}

} // namespace

// Each option gets one OptionRow, and the lambda captures its index for choose. The feedback block
// is built hidden with the explanation already in place.
ExerciseCard::ExerciseCard(const TextExercise &exercise, QWidget *parent)
    : QWidget(parent)
    , m_exercise(exercise)
{
    setObjectName(QStringLiteral("exerciseCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    m_question = new QLabel(this);
    m_question->setObjectName(QStringLiteral("exerciseQuestion"));
    m_question->setTextFormat(Qt::PlainText);
    m_question->setText(exercise.question);
    m_question->setWordWrap(true);
    QFont semi = m_question->font();
    semi.setWeight(QFont::DemiBold);
    m_question->setFont(semi);
    column->addWidget(m_question);
    for (int i = 0; i < exercise.options.size(); ++i) {
        auto *option = new OptionRow(exercise.options.at(i), this);
        option->setObjectName(QStringLiteral("exerciseOption%1").arg(i));
        connect(option, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        m_options.append(option);
        column->addWidget(option);
    }
    m_feedback = new QWidget(this);
    m_feedback->setObjectName(QStringLiteral("exerciseFeedback"));
    auto *feedbackRow = new QHBoxLayout(m_feedback);
    feedbackRow->setContentsMargins(12, 10, 12, 10);
    feedbackRow->setSpacing(8);
    m_feedbackIcon = new QLabel(m_feedback);
    feedbackRow->addWidget(m_feedbackIcon, 0, Qt::AlignTop);
    m_feedbackText = new QLabel(m_feedback);
    m_feedbackText->setObjectName(QStringLiteral("exerciseExplanation"));
    m_feedbackText->setTextFormat(Qt::PlainText);
    m_feedbackText->setText(exercise.explanation);
    m_feedbackText->setWordWrap(true);
    feedbackRow->addWidget(m_feedbackText, 1);
    m_feedback->hide();
    column->addWidget(m_feedback);
    restyle();
}

QString ExerciseCard::feedbackText() const
{
    return m_feedbackText->text();
}

// isHidden reflects only an explicit hide, so this is true after a choice even while the card
// itself is not on screen.
bool ExerciseCard::isFeedbackShown() const
{
    return !m_feedback->isHidden();
}

void ExerciseCard::choose(int index)
{
    // One attempt: once answered, no option reacts any more.
    if (m_chosen)
        return;
    // Rows lose focus and stop taking mouse events, so none can be chosen again. answered is
    // emitted last, after the verdict colours are applied.
    m_chosen = index;
    for (QAbstractButton *option : std::as_const(m_options)) {
        option->setFocusPolicy(Qt::NoFocus);
        option->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_feedback->show();
    restyle();
    emit answered(index);
}

// After a choice the outline is 1.5 px green or red, depending on isRight; before that it is a 1
// px outlineVariant.
void ExerciseCard::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = m_chosen ? (isRight() ? AccentColors::green : AccentColors::red) : scheme.outline;
    painter.setPen(QPen(m_chosen ? border : scheme.outlineVariant, m_chosen ? 1.5 : 1));
    painter.setBrush(scheme.surfaceContainerLow);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kDetailRadius, kDetailRadius);
}

void ExerciseCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// Only the chosen row gets the verdict colour; the rest are reset to neutral on each call. The
// feedback block is styled only after a choice, since it stays hidden until then.
void ExerciseCard::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_question->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurface.name()));
    const QColor verdict = isRight() ? AccentColors::green : AccentColors::red;
    for (int i = 0; i < m_options.size(); ++i)
        static_cast<OptionRow *>(m_options.at(i))->setVerdictColor(m_chosen && *m_chosen == i ? verdict : QColor());
    if (m_chosen) {
        const TagColors tag = AppColors::tag(scheme, verdict);
        m_feedback->setStyleSheet(
            QStringLiteral("#exerciseFeedback { background: %1; border-radius: 10px; }").arg(tag.background.name()));
        m_feedbackIcon->setPixmap(
            MaterialIcons::pixmap(isRight() ? QStringLiteral("check_circle") : QStringLiteral("cancel"), verdict, 20));
        m_feedbackText->setStyleSheet(QStringLiteral("color: %1;").arg(tag.text.name()));
    }
    update();
}

// The scheme is read from the parent when given. Colours of the blocks and texts built here are
// taken once, at construction.
LongTextDetail::LongTextDetail(const LongText &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("longTextDetail"));
    const ColorScheme &scheme = AppTheme::schemeFor(parent ? parent : this);
    const QColor accent = AppTheme::brand();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(12);

    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("detailTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setText(text.title);
    title->setWordWrap(true);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.45);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);

    auto *meta = new QHBoxLayout;
    meta->setSpacing(6);
    meta->addWidget(new TagChip(text.category, accent, this));
    meta->addSpacing(6);
    auto *person = new QLabel(this);
    person->setObjectName(QStringLiteral("personIcon"));
    meta->addWidget(person);
    auto *source = new QLabel(this);
    source->setObjectName(QStringLiteral("detailSource"));
    source->setTextFormat(Qt::PlainText);
    source->setText(text.source);
    meta->addWidget(source);
    meta->addStretch(1);
    column->addLayout(meta);

    // The note block is added even when the note is empty.
    column->addWidget(tintedBlock(QStringLiteral("noteBlock"), QStringLiteral("translate"), text.note,
                                  AccentColors::amber, scheme, this));

    column->addSpacing(4);
    column->addWidget(detailHeading(QStringLiteral("中文译文"), accent, this));
    column->addWidget(new Divider(Qt::Horizontal, this));
    // The translation block appears only for a non-empty translation; its heading and divider are
    // shown either way.
    if (!text.chinese.isEmpty()) {
        const TagColors blue = AppColors::tag(scheme, AccentColors::blue);
        auto *block = new QFrame(this);
        block->setObjectName(QStringLiteral("translationBlock"));
        block->setStyleSheet(
            QStringLiteral("#translationBlock { background: %1; border-radius: 12px; }").arg(blue.background.name()));
        auto *inner = new QVBoxLayout(block);
        inner->setContentsMargins(14, 12, 14, 12);
        auto *chinese = new SelectableText(text.chinese, 170, block);
        chinese->setObjectName(QStringLiteral("chineseText"));
        chinese->setTextColor(scheme.onSurface);
        inner->addWidget(chinese);
        column->addWidget(block);
    }

    column->addSpacing(4);
    column->addWidget(detailHeading(QStringLiteral("原文"), scheme.onSurface, this));
    column->addWidget(new Divider(Qt::Horizontal, this));
    column->addWidget(tintedBlock(QStringLiteral("selectHint"), QStringLiteral("touch_app"),
                                  QStringLiteral("长按选中句子或单词，然后点击下方按钮加入长难句记忆"),
                                  AccentColors::amber, scheme, this));
    auto *english = new SelectableText(text.english, 175, this);
    english->setObjectName(QStringLiteral("englishText"));
    english->setTextColor(scheme.onSurface);
    QFont reading = english->font();
    // The reading text is 8% larger than the default font.
    reading.setPointSizeF(reading.pointSizeF() * 1.08);
    english->setFont(reading);
    column->addWidget(english);

    // The exercise section exists only when the text has exercises. m_exercises keeps the cards in
    // the order of text.exercises.
    if (!text.exercises.isEmpty()) {
        column->addSpacing(4);
        auto *exercisesHeading = detailHeading(QStringLiteral("阅读理解"), AccentColors::amber, this);
        exercisesHeading->setObjectName(QStringLiteral("exercisesHeading"));
        column->addWidget(exercisesHeading);
        column->addWidget(new Divider(Qt::Horizontal, this));
        for (const TextExercise &exercise : text.exercises) {
            auto *card = new ExerciseCard(exercise, this);
            m_exercises.append(card);
            column->addWidget(card);
        }
    }

    column->addSpacing(8);
    auto *add = new QPushButton(QStringLiteral("选择句子加入长难句"), this);
    add->setObjectName(QStringLiteral("addToSentencesButton"));
    add->setIcon(MaterialIcons::icon(QStringLiteral("text_fields"), scheme.onPrimary));
    add->setMinimumHeight(44);
    // Both buttons only forward their clicks; whoever owns this view acts on addRequested and
    // closeRequested.
    connect(add, &QPushButton::clicked, this, &LongTextDetail::addRequested);
    column->addWidget(add);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeDetailButton"));
    close->setProperty("variant", QStringLiteral("outlined"));
    close->setMinimumHeight(44);
    connect(close, &QPushButton::clicked, this, &LongTextDetail::closeRequested);
    column->addWidget(close);
    restyle();
}

void LongTextDetail::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// The two meta labels have no members, so they are found by object name and each lookup is
// guarded. They are the only parts this re-colours.
void LongTextDetail::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    if (auto *person = findChild<QLabel *>(QStringLiteral("personIcon")))
        person->setPixmap(MaterialIcons::pixmap(QStringLiteral("person"), scheme.onSurfaceVariant, 16));
    if (auto *source = findChild<QLabel *>(QStringLiteral("detailSource")))
        source->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
}
