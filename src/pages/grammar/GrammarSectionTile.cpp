/*
 * Builds one collapsible lesson section inside a rounded frame. The constructor makes a clickable
 * header (a number badge, the title and an arrow) and a body that buildBody() creates once. The
 * body holds the explanation lines, the examples from buildExample() and, where the section has
 * any, exercise cards. A header click calls setExpanded(), which shows or hides the body and swaps
 * the arrow icon; only the section at index 0 starts open. The exercise cards are kept in
 * m_exercises for exerciseCards(). NoteTag is a small painted label used for an example's note.
 */
#include "pages/grammar/GrammarSectionTile.h"

#include "pages/grammar/GrammarExerciseCard.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/LessonKit.h"
#include "widgets/ReadableAccent.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The small amber label on an example sentence.
class NoteTag : public QWidget
{
public:
    // The tag paints its own text, so it sets its accessible name to that text. Its fixed size
    // policy keeps it at its hint instead of stretching.
    NoteTag(const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
    {
        setObjectName(QStringLiteral("exampleNote"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        QFont f = font();
        f.setPixelSize(11);
        setFont(f);
        setAccessibleName(text);
    }

    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Adds 7 px of padding on each side and 2 px above and below. For example, a 30 px advance
        // and a 13 px line height give a 44×17 tag.
        return {metrics.horizontalAdvance(m_text) + 14, metrics.height() + 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ColorScheme &scheme = AppTheme::schemeFor(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The fill is a translucent amber. The text takes the scheme's amber tag colour so it
        // stays readable in either theme.
        painter.setBrush(AppColors::withOpacity(AccentColors::amber, 0.12));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
        painter.setPen(AppColors::tag(scheme, AccentColors::amber).text);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // Paint reads the scheme each time, so a palette change only needs a repaint.
        if (event->type() == QEvent::PaletteChange)
            update();
    }

private:
    QString m_text;
};

} // namespace

GrammarSectionTile::GrammarSectionTile(const GrammarSection &section, int index, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sectionTile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The frame draws the card's fill and border. The column's 1 px margins keep the header and
    // body inside that border line.
    auto *frame = new TintBox(this);
    frame->setFill(SchemeColors::cardFill());
    frame->setBorder(SchemeColors::outlineVariant());
    frame->setRadius(14);
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    // The header is a clickable TintBox whose accessible name is the section title.
    m_header = new TintBox(frame);
    m_header->setObjectName(QStringLiteral("sectionHeader"));
    m_header->setClickable(true);
    m_header->setRadius(14);
    m_header->setAccessibleName(section.title);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(14, 12, 12, 12);
    headerRow->setSpacing(12);
    auto *badge = new TintBox(m_header);
    badge->setFill(AppColors::withOpacity(AccentColors::indigo, 0.12));
    badge->setRadius(8);
    badge->setFixedSize(30, 30);
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    // index is zero-based; the badge shows index + 1, so index 0 reads "1".
    auto *number = new SchemeLabel(QString::number(index + 1), 14, QFont::Bold, badge);
    number->setObjectName(QStringLiteral("sectionNumber"));
    number->setAlignment(Qt::AlignCenter);
    number->setWordWrap(false);
    // The number colour comes from readableAccent for indigo with 0.12, the same opacity as the
    // badge fill behind it.
    number->setColor(SchemeColors::readableAccent(AccentColors::indigo, 0.12));
    badgeRow->addWidget(number);
    headerRow->addWidget(badge, 0, Qt::AlignVCenter);
    auto *title = new SchemeLabel(section.title, 15, QFont::DemiBold, m_header);
    title->setObjectName(QStringLiteral("sectionTitle"));
    // Stretch 1 gives the title the spare width and pushes the arrow to the right edge.
    headerRow->addWidget(title, 1);
    m_arrow = new IconGlyph(QStringLiteral("expand_more"), SchemeColors::onSurfaceVariant(), 24, m_header);
    headerRow->addWidget(m_arrow, 0, Qt::AlignVCenter);
    column->addWidget(m_header);
    connect(m_header, &TintBox::clicked, this, [this] { setExpanded(!m_expanded); });

    // The body must exist before setExpanded() runs, because setExpanded() uses both m_body and
    // m_arrow.
    m_body = buildBody(section);
    m_body->hide();
    column->addWidget(m_body);
    // Only the first section starts open; every other section starts collapsed.
    setExpanded(index == 0);
}

QWidget *GrammarSectionTile::header() const
{
    return m_header;
}

// There is no early return, so calling this with the current state just reapplies the same
// visibility and icon.
void GrammarSectionTile::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_body->setVisible(expanded);
    m_arrow->setName(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
}

QWidget *GrammarSectionTile::buildBody(const GrammarSection &section)
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("sectionBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(14, 0, 14, 16);
    column->setSpacing(10);

    auto *explanationBox = new TintBox(body);
    explanationBox->setObjectName(QStringLiteral("explanationBox"));
    explanationBox->setFill(AppColors::withOpacity(AccentColors::blue, 0.12));
    explanationBox->setRadius(10);
    auto *explanationColumn = new QVBoxLayout(explanationBox);
    explanationColumn->setContentsMargins(14, 12, 14, 12);
    explanationColumn->setSpacing(6);
    // One label per line gives the rule's lines room between them.
    for (const QString &line : section.explanation.split(QLatin1Char('\n'))) {
        auto *label = new SchemeLabel(line, 14, QFont::Normal, explanationBox);
        label->setObjectName(QStringLiteral("explanationLine"));
        explanationColumn->addWidget(label);
    }
    column->addWidget(explanationBox);

    // The examples heading is added even when the section has no examples.
    auto *examplesHeading = new SchemeLabel(QStringLiteral("例句"), 15, QFont::Bold, body);
    examplesHeading->setObjectName(QStringLiteral("examplesHeading"));
    examplesHeading->setColor(SchemeColors::readableAccent(AccentColors::indigo));
    column->addSpacing(4);
    column->addWidget(examplesHeading);
    for (const GrammarExample &example : section.examples)
        column->addWidget(buildExample(example, body));

    // The exercises heading and cards appear only when the section has exercises, so m_exercises
    // may stay empty.
    if (!section.exercises.isEmpty()) {
        auto *exercisesHeading = new SchemeLabel(QStringLiteral("练习"), 15, QFont::Bold, body);
        exercisesHeading->setObjectName(QStringLiteral("exercisesHeading"));
        exercisesHeading->setColor(SchemeColors::readableAccent(AccentColors::red));
        column->addSpacing(4);
        column->addWidget(exercisesHeading);
        for (const GrammarExercise &exercise : section.exercises) {
            // Cards are children of the body, so they hide with it while collapsed. They are
            // appended in the section's order.
            auto *card = new GrammarExerciseCard(exercise, body);
            m_exercises.append(card);
            column->addWidget(card);
        }
    }
    return body;
}

QWidget *GrammarSectionTile::buildExample(const GrammarExample &example, QWidget *parent)
{
    auto *box = new TintBox(parent);
    box->setObjectName(QStringLiteral("exampleBox"));
    // The fill is a function of the scheme rather than a fixed colour, so the box can follow a
    // theme change.
    box->setFill([](const ColorScheme &scheme) { return scheme.surfaceContainerHigh; });
    box->setRadius(10);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    auto *english = new SchemeLabel(example.english, 15, QFont::Medium, box);
    english->setObjectName(QStringLiteral("exampleEnglish"));
    column->addWidget(english);
    auto *chinese = new SchemeLabel(example.chinese, 13, QFont::Normal, box);
    chinese->setObjectName(QStringLiteral("exampleChinese"));
    chinese->setColor(SchemeColors::onSurfaceVariant());
    column->addWidget(chinese);
    // A tag is added only for a non-empty note. AlignLeft keeps the tag at its own width instead
    // of stretching it across the box.
    if (!example.note.isEmpty()) {
        column->addSpacing(2);
        column->addWidget(new NoteTag(example.note, box), 0, Qt::AlignLeft);
    }
    return box;
}
