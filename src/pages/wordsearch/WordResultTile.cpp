#include "pages/wordsearch/WordResultTile.h"

#include "providers/wordsearch/WordSearchText.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/MaterialIcons.h"
#include "widgets/PressableWidget.h"
#include "widgets/TagChip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The highlight of a match: light and dark themes have their own pair.
struct HighlightColors
{
    QColor background;
    QColor text;
};

HighlightColors highlightColors(const QWidget *widget)
{
    if (AppTheme::schemeFor(widget).brightness == Brightness::Dark)
        return {QColor::fromRgba(0x66FFEB3B), QColor::fromRgba(0xFFFFFDE7)};
    return {QColor::fromRgba(0x59FFEB3B), QColor::fromRgba(0xFF1565C0)};
}

QString tileRgbaCss(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QColor labelColor(const QString &label)
{
    if (label == WordSearchText::wordLabel)
        return AccentColors::blue;
    if (label == WordSearchText::definitionLabel)
        return AccentColors::green;
    if (label == WordSearchText::chineseLabel)
        return AccentColors::amber;
    if (label == WordSearchText::baseFormLabel)
        return AccentColors::violet;
    return AccentColors::materialGrey;
}

// Colours set as palettes and shapes painted here rather than through style
// sheets: a result list builds thirty tiles at once, and a widget with a
// sheet of its own costs a parse and a polish of it and of every child.

// The letter on a rounded square of its colour.
class BadgeLabel : public QLabel
{
public:
    BadgeLabel(const QColor &fill, QWidget *parent)
        : QLabel(parent)
        , m_fill(fill)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    QColor m_fill;
};

// One line of rich text, the query's matches in bold, that tells its size
// from its pieces' font metrics. A rich text label answers a layout's
// question by laying out its whole document; a result list asks every tile,
// and only the tiles on screen need that layout (for their paint).
class HighlightLine : public QLabel
{
public:
    HighlightLine(const QString &text, const QString &query, QWidget *parent)
        : QLabel(parent)
        , m_pieces(WordSearchText::highlightMatches(text, query))
    {
        setTextFormat(Qt::RichText);
        setText(WordSearchHtml::highlighted(text, query, parent));
    }

    QSize sizeHint() const override
    {
        if (!m_hint.isValid()) {
            const QFontMetrics plain(font());
            QFont boldFont = font();
            boldFont.setBold(true);
            const QFontMetrics bold(boldFont);
            int width = 0;
            for (const WordSearchText::Piece &piece : m_pieces)
                width += (piece.highlighted ? bold : plain).horizontalAdvance(piece.text);
            const QMargins margins = contentsMargins();
            m_hint = QSize(width + margins.left() + margins.right() + 1,
                           qMax(plain.height(), bold.height()) + margins.top() + margins.bottom());
        }
        return m_hint;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return false; }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            m_hint = QSize();
        QLabel::changeEvent(event);
    }

private:
    QList<WordSearchText::Piece> m_pieces;
    mutable QSize m_hint;
};

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

namespace WordSearchHtml {

QString highlighted(const QString &text, const QString &query, const QWidget *widget)
{
    const HighlightColors colors = highlightColors(widget);
    const QString open = QStringLiteral("<span style=\"background-color:%1; color:%2; font-weight:bold;\">")
                             .arg(tileRgbaCss(colors.background), colors.text.name());
    QString html;
    for (const WordSearchText::Piece &piece : WordSearchText::highlightMatches(text, query)) {
        if (piece.highlighted)
            html += open + piece.text.toHtmlEscaped() + QStringLiteral("</span>");
        else
            html += piece.text.toHtmlEscaped();
    }
    return html;
}

} // namespace WordSearchHtml

WordResultTile::WordResultTile(const Word &word, const QString &query, QWidget *parent)
    : QFrame(parent)
    , m_word(word)
{
    setObjectName(QStringLiteral("resultTile"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    const ColorScheme &scheme = AppTheme::schemeFor(this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);

    auto *badge = new BadgeLabel(AppColors::withOpacity(AccentColors::blue, 0.12), this);
    badge->setObjectName(QStringLiteral("letterBadge"));
    badge->setFixedSize(badgeSize, badgeSize);
    badge->setAlignment(Qt::AlignCenter);
    badge->setText(word.word.isEmpty() ? QStringLiteral("?") : word.word.left(1).toUpper());
    QFont badgeFont = badge->font();
    badgeFont.setBold(true);
    badgeFont.setPixelSize(17);
    badge->setFont(badgeFont);
    setTextColor(badge, AppColors::tag(this, AccentColors::blue).text);
    row->addWidget(badge);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *title = new HighlightLine(word.word, query, this);
    title->setObjectName(QStringLiteral("tileTitle"));
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    setTextColor(title, scheme.onSurface);
    titleRow->addWidget(title, 0);
    const QString label = WordSearchText::matchField(word, query);
    if (!label.isEmpty()) {
        auto *tag = new TagChip(label, labelColor(label), this);
        tag->setObjectName(QStringLiteral("matchLabel"));
        titleRow->addWidget(tag, 0, Qt::AlignVCenter);
    }
    titleRow->addStretch(1);
    texts->addLayout(titleRow);

    const QString snippet = WordSearchText::extractSnippet(WordSearchText::snippetSource(word), query);
    if (!snippet.isEmpty()) {
        auto *sub = new HighlightLine(snippet, query, this);
        sub->setObjectName(QStringLiteral("tileSnippet"));
        // One line: a long snippet is cut at the tile's edge instead of widening it.
        sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setTextColor(sub, scheme.onSurfaceVariant);
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);

    auto *chevron = new QLabel(this);
    chevron->setPixmap(MaterialIcons::icon(QStringLiteral("chevron_right"), scheme.onSurfaceVariant).pixmap(22, 22));
    row->addWidget(chevron);
    m_hoverColor = scheme.surfaceContainerHigh;
}

void WordResultTile::paintEvent(QPaintEvent *event)
{
    // The hover background is painted, not set in the palette: the palette's
    // window colour tells the tile's theme.
    if (underMouse()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_hoverColor);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    QFrame::paintEvent(event);
}

void WordResultTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (PressableWidget::takeClick(this, event)) {
        emit clicked();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}
