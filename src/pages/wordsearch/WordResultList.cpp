/*
 * Shows word search results as a list of tiles. Each tile has a letter badge, the word with its
 * matches highlighted, a tag naming the matched field, a snippet line and a chevron.
 * WordResultModel holds the words and the query and fills two per-row caches on demand: texts from
 * WordSearchText, and a layout of pre-shaped runs. A layout is rebuilt when the text width or
 * theme brightness changes, and all are dropped when the font changes. WordResultDelegate takes
 * both from the model and paints the tile. WordResultList sizes itself to all its rows, so an
 * enclosing scroll area scrolls. A left click released on the pressed row, or Return, Enter or
 * Space, becomes wordActivated.
 */
#include "pages/wordsearch/WordResultList.h"

#include "providers/wordsearch/WordSearchText.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Empty space left under each tile inside its row, so the tiles stand apart.
constexpr int kTileGap = 2;
// How much of what stands above the list shows with its first row.
constexpr int kAboveFirstRow = 48;
constexpr int kPadLeft = 12;
constexpr int kPadRight = 8;
constexpr int kSpacing = 12;
constexpr int kChevronSize = 22;
// Gap between the title and its tag, then the tag's inner horizontal and vertical padding.
constexpr int kTagGap = 8;
constexpr int kTagPadX = 8;
constexpr int kTagPadY = 3;
// Vertical gap between the title line and the snippet line.
constexpr int kLineGap = 3;
constexpr qreal kTileRadius = 10;
constexpr qreal kBadgeRadius = 10;
constexpr qreal kTagRadius = 6;

using Pieces = QList<WordSearchText::Piece>;

// The highlight of a match: light and dark themes have their own pair.
struct HighlightColors
{
    QColor background;
    QColor text;
};

// Text and background for highlighted runs: one pair for dark schemes, another for all others.
HighlightColors highlightColors(const ColorScheme &scheme)
{
    if (scheme.brightness == Brightness::Dark)
        return {QColor::fromRgba(0x66FFEB3B), QColor::fromRgba(0xFFFFFDE7)};
    return {QColor::fromRgba(0x59FFEB3B), QColor::fromRgba(0xFF1565C0)};
}

// Tag colour by matched field; any other label falls back to grey.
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

// The texts of the highlighted pieces, in order, for the roles that expose them.
QStringList highlightedParts(const Pieces &pieces)
{
    QStringList parts;
    for (const WordSearchText::Piece &piece : pieces) {
        if (piece.highlighted)
            parts.append(piece.text);
    }
    return parts;
}

// The texts of one row, worked out from its word when it is first asked for.
struct RowTexts
{
    QString badge;
    Pieces title;
    // The name of the field the query matched. It is empty when there is none, and then no tag is
    // drawn.
    QString label;
    QString snippet;
    Pieces snippetPieces;
};

// One run of a line as painted: its text shaped once, where it stands and
// whether it is highlighted.
struct Run
{
    QStaticText text;
    qreal x = 0;
    qreal width = 0;
    bool highlighted = false;
};

// A row laid out at one width: the runs of its two lines and its tag.
struct RowLayout
{
    // The text width and brightness this layout was made for. -1 marks a layout not yet made,
    // which no real width (never negative) matches.
    int width = -1;
    int brightness = -1;
    std::vector<Run> title;
    std::vector<Run> snippet;
    QStaticText badge;
    QStaticText tag;
    // The tag's width including its padding; 0 when the row has no tag.
    int tagWidth = 0;
};

// The fonts of a row, from the list's font.
struct RowFonts
{
    // Snippet and tag keep the list's font. The title is 16 px demi-bold and the badge 17 px bold.
    // The bold variants are used for highlighted runs.
    explicit RowFonts(const QFont &base)
        : snippet(base)
        , snippetBold(base)
        , title(base)
        , titleBold(base)
        , badge(base)
        , tag(base)
    {
        snippetBold.setBold(true);
        title.setPixelSize(16);
        title.setWeight(QFont::DemiBold);
        titleBold = title;
        titleBold.setBold(true);
        badge.setPixelSize(17);
        badge.setBold(true);
    }

    QFont snippet;
    QFont snippetBold;
    QFont title;
    QFont titleBold;
    QFont badge;
    QFont tag;
};

// Shapes a plain text once for the given font, so later painting only draws the prepared glyphs.
QStaticText shaped(const QString &text, const QFont &font)
{
    QStaticText run(text);
    run.setTextFormat(Qt::PlainText);
    run.setPerformanceHint(QStaticText::AggressiveCaching);
    run.prepare(QTransform(), font);
    return run;
}

// The pieces of a line cut to `room` pixels, the last one ending in an
// ellipsis where the line is too long.
std::vector<Run> layLine(const Pieces &pieces, const QFont &plain, const QFont &bold, qreal room)
{
    std::vector<Run> runs;
    const QFontMetricsF plainMetrics(plain);
    const QFontMetricsF boldMetrics(bold);
    qreal x = 0;
    for (const WordSearchText::Piece &piece : pieces) {
        // Highlighted pieces are measured and shaped in the bold font, so the x positions match
        // what is drawn.
        const QFontMetricsF &metrics = piece.highlighted ? boldMetrics : plainMetrics;
        // One line: a snippet's line breaks stand as spaces.
        QString text = piece.text;
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        qreal width = metrics.horizontalAdvance(text);
        // A piece that overruns the room is elided to what is left and ends the line. With room
        // 100 and pieces 40 and 30 wide, the third piece gets 30 px. If nothing of it fits, the
        // line stops before it.
        const bool cut = x + width > room;
        if (cut) {
            text = metrics.elidedText(text, Qt::ElideRight, std::max<qreal>(0, room - x));
            if (text.isEmpty())
                break;
            width = metrics.horizontalAdvance(text);
        }
        runs.push_back({shaped(text, piece.highlighted ? bold : plain), x, width, piece.highlighted});
        x += width;
        if (cut)
            break;
    }
    return runs;
}

// Where the parts of a tile stand.
struct TileGeometry
{
    QRect tile;
    QRect badge;
    QRect text;
    QRect chevron;
};

// Splits a row rect into its parts. The tile is the row less the gap at its foot. The badge and
// chevron are centred vertically at the left and right pads. The text box fills the space between
// them less kSpacing on each side, and is never narrower than zero.
TileGeometry geometryOf(const QRect &row)
{
    TileGeometry g;
    g.tile = row.adjusted(0, 0, 0, -kTileGap);
    const int middle = g.tile.top() + g.tile.height() / 2;
    g.badge = QRect(g.tile.left() + kPadLeft, middle - WordResultList::badgeSize / 2, WordResultList::badgeSize,
                    WordResultList::badgeSize);
    g.chevron = QRect(g.tile.right() - kPadRight - kChevronSize + 1, middle - kChevronSize / 2, kChevronSize,
                      kChevronSize);
    const int left = g.badge.right() + 1 + kSpacing;
    g.text = QRect(left, g.tile.top(), std::max(0, g.chevron.left() - kSpacing - left), g.tile.height());
    return g;
}

} // namespace

class WordResultModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // A flat list: only the invisible root has rows.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_words.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_words.size())
            return {};
        const int row = index.row();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return m_words.at(row).word;
        // Read out as the label, a full-width colon and the snippet, or as the snippet alone when
        // there is no label.
        case Qt::AccessibleDescriptionRole: {
            const RowTexts &texts = textsOf(row);
            return texts.label.isEmpty() ? texts.snippet : texts.label + QStringLiteral("：") + texts.snippet;
        }
        case WordResultList::BadgeRole:
            return textsOf(row).badge;
        case WordResultList::TitleHighlightsRole:
            return highlightedParts(textsOf(row).title);
        case WordResultList::MatchLabelRole:
            return textsOf(row).label;
        case WordResultList::SnippetRole:
            return textsOf(row).snippet;
        case WordResultList::SnippetHighlightsRole:
            return highlightedParts(textsOf(row).snippetPieces);
        default:
            return {};
        }
    }

    // Resets the model and sizes both caches to the new rows, with every entry empty, so texts and
    // layouts are made afresh for the new query.
    void setWords(const QList<Word> &words, const QString &query)
    {
        beginResetModel();
        m_words = words;
        m_query = query;
        m_texts.assign(static_cast<std::size_t>(words.size()), std::nullopt);
        m_layouts.assign(static_cast<std::size_t>(words.size()), RowLayout{});
        endResetModel();
    }

    const QList<Word> &words() const { return m_words; }

    // Builds the row's texts on first request and keeps them until the next setWords; `row` must
    // be within the words. The badge is the word's first character in upper case, or a question
    // mark for an empty word.
    const RowTexts &textsOf(int row) const
    {
        std::optional<RowTexts> &texts = m_texts[static_cast<std::size_t>(row)];
        if (!texts) {
            const Word &word = m_words.at(row);
            RowTexts made;
            made.badge = word.word.isEmpty() ? QStringLiteral("?") : word.word.left(1).toUpper();
            made.title = WordSearchText::highlightMatches(word.word, m_query);
            made.label = WordSearchText::matchField(word, m_query);
            made.snippet = WordSearchText::extractSnippet(WordSearchText::snippetSource(word), m_query);
            made.snippetPieces = WordSearchText::highlightMatches(made.snippet, m_query);
            texts = std::move(made);
        }
        return *texts;
    }

    // The row laid out for `textWidth` in the theme of `brightness`, made on first use.
    const RowLayout &layoutOf(int row, int textWidth, int brightness, const RowFonts &fonts) const
    {
        RowLayout &layout = m_layouts[static_cast<std::size_t>(row)];
        // The cached layout is kept while both width and brightness match. Otherwise it is rebuilt
        // in place, so the returned reference always points into this row's cache slot.
        if (layout.width == textWidth && layout.brightness == brightness)
            return layout;
        const RowTexts &texts = textsOf(row);
        layout = RowLayout{};
        layout.width = textWidth;
        layout.brightness = brightness;
        layout.badge = shaped(texts.badge, fonts.badge);
        qreal titleRoom = textWidth;
        if (!texts.label.isEmpty()) {
            layout.tag = shaped(texts.label, fonts.tag);
            // A tag text 40.3 px wide gives 41 + 16 = 57 px, so a 300 px text box leaves 300 − 57
            // − 8 = 235 px for the title.
            layout.tagWidth = qCeil(layout.tag.size().width()) + 2 * kTagPadX;
            titleRoom -= layout.tagWidth + kTagGap;
        }
        layout.title = layLine(texts.title, fonts.title, fonts.titleBold, std::max<qreal>(0, titleRoom));
        // The snippet gets the whole text width, since the tag sits only on the title line.
        layout.snippet = layLine(texts.snippetPieces, fonts.snippet, fonts.snippetBold, textWidth);
        return layout;
    }

    // Lays every row out anew at its next paint (the font changed).
    void forgetLayouts() { std::fill(m_layouts.begin(), m_layouts.end(), RowLayout{}); }

private:
    QList<Word> m_words;
    QString m_query;
    // Mutable because the const data() and paint paths fill these caches lazily.
    mutable std::vector<std::optional<RowTexts>> m_texts;
    mutable std::vector<RowLayout> m_layouts;
};

namespace {

class WordResultDelegate : public QStyledItemDelegate
{
public:
    WordResultDelegate(WordResultList *view, WordResultModel *model)
        : QStyledItemDelegate(view)
        , m_view(view)
        , m_model(model)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The list mode stretches rows to the viewport; only the height counts.
        return QSize(WordResultList::badgeSize, WordResultList::rowHeight);
    }

    // Paints one tile in the view's scheme: hover fill, focus ring on the current row, badge,
    // title with its tag, snippet and chevron.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        if (row < 0 || row >= m_model->rowCount())
            return;
        const ColorScheme &scheme = AppTheme::schemeFor(m_view);
        const TileGeometry g = geometryOf(option.rect);
        const RowFonts fonts(m_view->font());
        // A layout cached for another text width or another theme brightness is rebuilt by this
        // call.
        const RowLayout &layout = m_model->layoutOf(row, g.text.width(), int(scheme.brightness), fonts);
        const QString &label = m_model->textsOf(row).label;

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);

        if (m_view->hoveredRow() == row) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(scheme.surfaceContainerHigh);
            painter->drawRoundedRect(QRectF(g.tile), kTileRadius, kTileRadius);
        }
        // The list has no selection, so this ring on the current row is the only keyboard mark,
        // and it shows only where FocusMarks allows.
        if (FocusMarks::shows(m_view) && m_view->currentIndex() == index) {
            painter->setPen(QPen(AppTheme::focusRing(scheme), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(g.tile).adjusted(1, 1, -1, -1), kTileRadius, kTileRadius);
        }

        // The letter on a rounded square of its colour.
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppColors::withOpacity(AccentColors::blue, 0.12));
        painter->drawRoundedRect(QRectF(g.badge), kBadgeRadius, kBadgeRadius);
        painter->setFont(fonts.badge);
        painter->setPen(AppColors::tag(scheme, AccentColors::blue).text);
        const QSizeF badgeText = layout.badge.size();
        painter->drawStaticText(QPointF(g.badge.left() + (g.badge.width() - badgeText.width()) / 2,
                                        g.badge.top() + (g.badge.height() - badgeText.height()) / 2),
                                layout.badge);

        // The title line (with its tag) over the snippet, the pair centred on the tile.
        const QFontMetrics titleMetrics(fonts.title);
        const QFontMetrics snippetMetrics(fonts.snippet);
        const QFontMetrics tagMetrics(fonts.tag);
        const int tagHeight = tagMetrics.height() + 2 * kTagPadY;
        // The title line is as tall as the taller of the title text and the tag. With no snippet,
        // the block is only that height and still sits centred on the tile.
        const int titleHeight = std::max(titleMetrics.height(), label.isEmpty() ? 0 : tagHeight);
        const bool hasSnippet = !layout.snippet.empty();
        const int blockHeight = titleHeight + (hasSnippet ? kLineGap + snippetMetrics.height() : 0);
        const int top = g.text.top() + (g.text.height() - blockHeight) / 2;
        const HighlightColors highlight = highlightColors(scheme);

        const QRectF titleLine(g.text.left(), top, g.text.width(), titleHeight);
        const qreal titleEnd = paintLine(painter, layout.title, titleLine, fonts.title, fonts.titleBold,
                                         scheme.onSurface, highlight);
        if (!label.isEmpty() && layout.tagWidth > 0) {
            const TagColors colors = AppColors::tag(scheme, labelColor(label));
            // The tag starts kTagGap after where the title actually ends, not after its full room,
            // and is centred on the title line.
            const QRectF tag(g.text.left() + titleEnd + kTagGap, titleLine.center().y() - tagHeight / 2.0,
                             layout.tagWidth, tagHeight);
            painter->setPen(Qt::NoPen);
            painter->setBrush(colors.background);
            painter->drawRoundedRect(tag.adjusted(0.5, 0.5, -0.5, -0.5), kTagRadius, kTagRadius);
            painter->setFont(fonts.tag);
            painter->setPen(colors.text);
            painter->drawStaticText(QPointF(tag.left() + kTagPadX, tag.top() + kTagPadY), layout.tag);
        }
        if (hasSnippet) {
            const QRectF snippetLine(g.text.left(), top + titleHeight + kLineGap, g.text.width(),
                                     snippetMetrics.height());
            paintLine(painter, layout.snippet, snippetLine, fonts.snippet, fonts.snippetBold, scheme.onSurfaceVariant,
                      highlight);
        }

        MaterialIcons::paint(*painter, QRectF(g.chevron), QStringLiteral("chevron_right"), scheme.onSurfaceVariant);
        painter->restore();
    }

private:
    // Paints the runs of one line centred in `line`; returns where the line ends (from its left).
    static qreal paintLine(QPainter *painter, const std::vector<Run> &runs, const QRectF &line, const QFont &plain,
                           const QFont &bold, const QColor &color, const HighlightColors &highlight)
    {
        // Each run is drawn at the x it was laid out with and centred vertically in the line;
        // highlighted runs get a filled background behind them.
        qreal end = 0;
        for (const Run &run : runs) {
            const QFont &font = run.highlighted ? bold : plain;
            const qreal height = run.text.size().height();
            const QPointF at(line.left() + run.x, line.top() + (line.height() - height) / 2);
            if (run.highlighted) {
                painter->fillRect(QRectF(at, QSizeF(run.width, height)), highlight.background);
                painter->setPen(highlight.text);
            } else {
                painter->setPen(color);
            }
            painter->setFont(font);
            painter->drawStaticText(at, run.text);
            end = run.x + run.width;
        }
        // The end of the last run, or 0 for an empty line.
        return end;
    }

    WordResultList *m_view;
    WordResultModel *m_model;
};

} // namespace

// Rows never scroll inside the list: scroll bars are off and setWords fixes the height to all
// rows, so an enclosing scroll area moves it. Selection and editing are off, so the current index
// alone marks the keyboard row. Mouse tracking feeds the hover fill.
WordResultList::WordResultList(QWidget *parent)
    : QListView(parent)
    , m_model(new WordResultModel(this))
{
    setObjectName(QStringLiteral("wordResults"));
    setModel(m_model);
    setItemDelegate(new WordResultDelegate(this, m_model));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    // The tiles stand on the page's own background. Only the base role changes, so the
    // window colour that tells the theme's brightness still follows the application.
    QPalette transparentBase = palette();
    transparentBase.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparentBase);
}

WordResultList::~WordResultList() = default;

// The old hover and press rows point into the previous words, so both are cleared before the
// height is fixed for the new count.
void WordResultList::setWords(const QList<Word> &words, const QString &query)
{
    m_model->setWords(words, query);
    m_hoverRow = -1;
    m_pressRow = -1;
    setFixedHeight(sizeHint().height());
    updateGeometry();
}

int WordResultList::count() const
{
    return m_model->rowCount();
}

const Word &WordResultList::wordAt(int row) const
{
    return m_model->words().at(row);
}

QSize WordResultList::sizeHint() const
{
    // The height is the row count times rowHeight, e.g. 10 rows give 10 × rowHeight; the width is
    // left to QListView.
    return QSize(QListView::sizeHint().width(), count() * rowHeight);
}

QSize WordResultList::minimumSizeHint() const
{
    return QSize(0, count() * rowHeight);
}

// Repaints only the rows that lose and gain the hover, each checked against the row count, and
// shows a hand cursor while the pointer is over any row.
void WordResultList::setHover(int row)
{
    if (row == m_hoverRow)
        return;
    const int previous = std::exchange(m_hoverRow, row);
    if (previous >= 0 && previous < count())
        update(m_model->index(previous));
    if (row >= 0 && row < count())
        update(m_model->index(row));
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Scrolls each enclosing QScrollArea whose content holds this list until the row's centre shows
// with half a row plus 16 px around it. For the first row, the list's top is also brought in with
// 48 px of room above it.
void WordResultList::bringRowIntoView(int row)
{
    if (row < 0 || row >= count())
        return;
    const QRect rect = visualRect(m_model->index(row));
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QPoint centre = viewport()->mapTo(area->widget(), rect.center());
        if (row == 0) {
            // The first row shows with what stands above the list (its header).
            const QPoint top = viewport()->mapTo(area->widget(), QPoint(rect.center().x(), 0));
            area->ensureVisible(top.x(), top.y(), 0, kAboveFirstRow);
        }
        // Room above and below for the ring and a glimpse of the next row.
        area->ensureVisible(centre.x(), centre.y(), 0, rect.height() / 2 + 16);
    }
}

bool WordResultList::viewportEvent(QEvent *event)
{
    // Leaving the viewport clears the hover, since no move event reports it.
    if (event->type() == QEvent::Leave)
        setHover(-1);
    return QListView::viewportEvent(event);
}

void WordResultList::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left press on a row arms an activation. Any press on a row makes that row current.
    // Focus is taken with the mouse reason, so focusInEvent neither picks nor scrolls a row.
    m_pressRow = index.isValid() && event->button() == Qt::LeftButton ? index.row() : -1;
    if (index.isValid())
        setCurrentIndex(index);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void WordResultList::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = std::exchange(m_pressRow, -1);
    event->accept();
    // An activation needs the left button released over the row it was pressed on; releasing off
    // that row cancels it.
    if (event->button() != Qt::LeftButton || pressed < 0 || indexAt(event->position().toPoint()).row() != pressed)
        return;
    // A copy: the handler may show other words.
    const Word word = wordAt(pressed);
    emit wordActivated(word);
}

void WordResultList::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setHover(index.isValid() ? index.row() : -1);
    event->accept();
}

void WordResultList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click already opened the word; the second is only a click.
    mousePressEvent(event);
}

void WordResultList::keyPressEvent(QKeyEvent *event)
{
    const int row = currentIndex().row();
    const int key = event->key();
    // Return, Enter and Space open the current row; with no valid current row they fall through to
    // QListView.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && row >= 0 && row < count()) {
        event->accept();
        const Word word = wordAt(row);
        emit wordActivated(word);
        return;
    }
    // Tab and Shift+Tab leave the list; Escape goes to the page.
    if (key == Qt::Key_Escape) {
        // Ignored, so the key goes on to the parent widgets.
        event->ignore();
        return;
    }
    // Arrows and other keys keep QListView's handling, which moves the current row.
    QListView::keyPressEvent(event);
}

void WordResultList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // The outer scroll area follows the current row only while the list has focus.
    if (current.isValid() && hasFocus())
        bringRowIntoView(current.row());
}

void WordResultList::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // Reached by the keyboard: the first row (or the one last chosen) is the current one.
    if (event->reason() != Qt::MouseFocusReason && !currentIndex().isValid() && count() > 0)
        setCurrentIndex(m_model->index(0));
    // On keyboard focus the current row is scrolled into view; after a mouse press the clicked row
    // is already where it is wanted.
    if (currentIndex().isValid() && event->reason() != Qt::MouseFocusReason)
        bringRowIntoView(currentIndex().row());
}

void WordResultList::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    // Cached runs were shaped with the old font, and the cache key holds no font, so every layout
    // is dropped.
    if (event->type() == QEvent::FontChange)
        m_model->forgetLayouts();
}
