/*
 * Shows words as rounded tiles, each with an initial avatar, the word, a part-of-speech tag, a
 * one-line definition and a row of icon buttons, and turns mouse and keyboard input into
 * wordActivated and buttonClicked signals. A flat model holds the words, but the delegate paints
 * from the view's own words, hover and keyboard state; the model's roles serve only display and
 * accessibility text. geometryOf alone decides where a row's parts fall, and painting, hit tests,
 * tooltips and the recorded icon rects all use it, so a layout change there reaches all of them.
 * Hover lives in setHover, a press is kept from press to release, and the keyboard's chosen button
 * sits in m_keyButton, which currentChanged clears.
 */
#include "widgets/WordListView.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QAbstractListModel>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

// The two ends of the orange avatar gradient, from top-left to bottom-right.
const QColor kOrangeLight(0xFFFB923C);
const QColor kOrangeDeep(0xFFEA580C);

constexpr int kListSidePadding = WordListView::sidePadding;
constexpr int kListRowGap = 4;
constexpr int kTilePadding = 12;
constexpr int kListIconSize = 22;
constexpr qreal kTileRadius = 14;
constexpr qreal kAvatarRadius = 10;

// Where the parts of one row are drawn.
struct RowGeometry
{
    QRect tile;
    QRect avatar;
    QRect text;
    QList<QRect> buttons;
};

// The tile is the row less kListRowGap above and below, so a 100-pixel row gives a 92-pixel tile
// and a 68-pixel text box. The buttons are packed against the tile's right edge, and the text runs
// from 12 pixels past the avatar to 6 pixels before the first button.
RowGeometry geometryOf(const QRect &row, int buttonCount)
{
    RowGeometry g;
    // The content width is capped at maxContentWidth and then loses the side padding on both
    // sides; std::max keeps a very narrow row from giving a negative width.
    const int width = std::max(0, std::min(row.width(), WordListView::maxContentWidth) - 2 * kListSidePadding);
    // The leftover row width is split evenly, so the tile is centred in a wide viewport.
    const int left = row.left() + (row.width() - width) / 2;
    g.tile = QRect(left, row.top() + kListRowGap, width, row.height() - 2 * kListRowGap);
    const int size = WordListView::avatarSize;
    // QRect::center() rounds up and left on even sizes, so the +1 moves the avatar down to its
    // true centre.
    g.avatar = QRect(g.tile.left() + kTilePadding, g.tile.center().y() - size / 2 + 1, size, size);
    const int buttonSize = WordListView::buttonSize;
    // With no buttons, x is simply 6 pixels in from the tile's right edge, and the text takes the
    // rest.
    int x = g.tile.right() - 6 - buttonCount * buttonSize;
    for (int i = 0; i < buttonCount; ++i) {
        g.buttons << QRect(x + 1 + i * buttonSize, g.tile.center().y() - buttonSize / 2 + 1, buttonSize, buttonSize);
    }
    const int textLeft = g.avatar.right() + 1 + kTilePadding;
    // std::max gives the text zero width, not a negative one, when the buttons crowd the avatar.
    g.text = QRect(textLeft, g.tile.top() + kTilePadding, std::max(0, x - 6 - textLeft),
                   g.tile.height() - 2 * kTilePadding);
    return g;
}

// A button's icon on the tile `under`: the accent as deep (or as light) as an icon needs to show.
QColor buttonColor(WordRowButton button, const Word &word, const ColorScheme &scheme, const QColor &under)
{
    // remember and master show their accent only while the word has that flag; otherwise, like the
    // default, they use the muted variant colour.
    QColor accent = scheme.onSurfaceVariant;
    switch (button) {
    case WordRowButton::speak:
        accent = scheme.primary;
        break;
    case WordRowButton::remember:
        accent = word.isRemembered ? AccentColors::blue : scheme.onSurfaceVariant;
        break;
    case WordRowButton::master:
        accent = word.isMastered ? AccentColors::green : scheme.onSurfaceVariant;
        break;
    case WordRowButton::remove:
        accent = AccentColors::red;
        break;
    case WordRowButton::unmaster:
        accent = AccentColors::orange;
        break;
    }
    // The chosen accent is adjusted against the tile colour until it reaches the icon contrast
    // ratio.
    return AppColors::readable(accent, under, AppColors::iconRatio);
}

} // namespace

// The rows are flat, so any valid parent has no children.
class WordListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_words.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A row past the end, as from a stale index, yields an empty variant.
        if (!index.isValid() || index.row() >= m_words.size())
            return {};
        const Word &word = m_words.at(index.row());
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return word.word;
        if (role == Qt::AccessibleDescriptionRole)
            return word.definition;
        return {};
    }
    // A reset drops the view's row state, including its current index, which
    // WordListView::setWords puts back afterwards.
    void setWords(const QList<Word> &words)
    {
        beginResetModel();
        m_words = words;
        endResetModel();
    }
    const QList<Word> &words() const { return m_words; }

private:
    QList<Word> m_words;
};

namespace {

class WordRowDelegate : public QStyledItemDelegate
{
public:
    explicit WordRowDelegate(WordListView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The list mode stretches rows to the viewport; only the height counts.
        return QSize(WordListView::avatarSize, WordListView::rowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The words are read from the view; an index past the end paints nothing.
        const QList<Word> &words = m_view->words();
        if (index.row() < 0 || index.row() >= words.size())
            return;
        const Word &word = words.at(index.row());
        const ColorScheme &scheme = AppTheme::schemeFor(m_view);
        const RowGeometry g = geometryOf(option.rect, static_cast<int>(m_view->buttons().size()));
        // Hover is tracked by the view in setHover, not by the style option's state.
        const bool hovered = m_view->hoveredRow() == index.row();

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);

        // The tile, a shade darker under the mouse; a ring on the row the keyboard is on.
        const QColor tile = scheme.isDark() ? scheme.surfaceContainerHigh : scheme.surfaceContainerLowest;
        painter->setPen(QPen(scheme.outlineVariant, 1));
        // The tile shades only when the mouse is on the tile but off every button, so over a
        // button its own circle is the only hover mark.
        painter->setBrush(hovered && !m_view->hoveredButton() ? AppColors::composite(scheme.onSurface, 0.05, tile)
                                                              : tile);
        painter->drawRoundedRect(QRectF(g.tile).adjusted(0.5, 0.5, -0.5, -0.5), kTileRadius, kTileRadius);
        // When the keyboard has picked a button, the ring goes round that button, not round the
        // tile.
        const bool keyboardHere = FocusMarks::shows(m_view) && m_view->currentIndex() == index;
        if (keyboardHere && !m_view->keyboardButton()) {
            painter->setPen(QPen(AppTheme::focusRing(scheme), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(g.tile).adjusted(1, 1, -1, -1), kTileRadius, kTileRadius);
        }

        paintAvatar(painter, g.avatar, word, scheme);
        paintTexts(painter, g.text, word, scheme);

        const QList<WordRowButton> &buttons = m_view->buttons();
        for (int i = 0; i < buttons.size(); ++i) {
            const QRect box = g.buttons.at(i);
            // Contrast is checked against the plain tile, not the hover shade.
            const QColor color = buttonColor(buttons.at(i), word, scheme, tile);
            if (keyboardHere && m_view->keyboardButton() == buttons.at(i)) {
                painter->setPen(QPen(AppTheme::focusRing(scheme), 2));
                painter->setBrush(Qt::NoBrush);
                painter->drawEllipse(QRectF(box).adjusted(1, 1, -1, -1));
            }
            if (hovered && m_view->hoveredButton() == buttons.at(i)) {
                painter->setPen(Qt::NoPen);
                // The hover circle is the icon's own colour at 12% opacity, inset by 2 pixels.
                painter->setBrush(AppColors::withOpacity(color, 0.12));
                painter->drawEllipse(QRectF(box).adjusted(2, 2, -2, -2));
            }
            const QRectF icon(box.center().x() - kListIconSize / 2.0 + 0.5,
                              box.center().y() - kListIconSize / 2.0 + 0.5, kListIconSize, kListIconSize);
            MaterialIcons::paint(*painter, icon, WordListView::iconName(buttons.at(i), word), color);
        }
        // Restoring undoes the pen, brush, font and hints, so the next row starts from a clean
        // painter.
        painter->restore();
    }

private:
    // The letter is drawn at 20 pixels in bold, centred in the rounded square; an empty word
    // leaves the square blank.
    void paintAvatar(QPainter *painter, const QRect &box, const Word &word, const ColorScheme &scheme) const
    {
        QColor textColor;
        painter->setPen(Qt::NoPen);
        if (m_view->avatarStyle() == WordAvatarStyle::orangeGradient) {
            QLinearGradient gradient(box.topLeft(), box.bottomRight());
            gradient.setColorAt(0, kOrangeLight);
            gradient.setColorAt(1, kOrangeDeep);
            painter->setBrush(gradient);
            // White reads best on the saturated gradient in both themes.
            textColor = Qt::white;
        } else {
            // The other style uses the scheme's green tag colours for both the fill and the
            // letter.
            const TagColors colors = AppColors::tag(scheme, AccentColors::green);
            painter->setBrush(colors.background);
            textColor = colors.text;
        }
        painter->drawRoundedRect(QRectF(box), kAvatarRadius, kAvatarRadius);
        QFont font = m_view->font();
        font.setPixelSize(20);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(textColor);
        painter->drawText(box, Qt::AlignCenter, WordListView::initialOf(word.word));
    }

    void paintTexts(QPainter *painter, const QRect &box, const Word &word, const ColorScheme &scheme) const
    {
        QFont wordFont = m_view->font();
        wordFont.setPixelSize(16);
        wordFont.setBold(true);
        const QFontMetrics wordMetrics(wordFont);
        const QString partOfSpeech = word.partOfSpeechChinese();

        QFont tagFont = m_view->font();
        tagFont.setPixelSize(11);
        const QFontMetrics tagMetrics(tagFont);
        // The tag's width is its text plus 12 pixels of padding; with no part of speech, no room
        // is kept for it.
        const int tagWidth = partOfSpeech.isEmpty() ? 0 : tagMetrics.horizontalAdvance(partOfSpeech) + 12;
        // The tag and an 8-pixel gap are reserved before eliding, so a long word gets an ellipsis
        // instead of pushing the tag off. For example, a tag 20 pixels wide becomes 32, and the
        // word may use the box width less 40.
        const int wordRoom = std::max(0, box.width() - (tagWidth > 0 ? tagWidth + 8 : 0));
        const QString shownWord = wordMetrics.elidedText(word.word, Qt::ElideRight, wordRoom);
        const int lineHeight = wordMetrics.height();
        // The line is only as wide as the shown word, so the tag follows right after it.
        const QRect wordLine(box.left(), box.top() + 1, wordMetrics.horizontalAdvance(shownWord), lineHeight);
        painter->setFont(wordFont);
        painter->setPen(scheme.onSurface);
        painter->drawText(wordLine, Qt::AlignLeft | Qt::AlignVCenter, shownWord);

        if (tagWidth > 0) {
            const TagColors colors = AppColors::tag(scheme, AccentColors::blue);
            const int tagHeight = tagMetrics.height() + 4;
            // The tag starts 9 pixels past the word line's last pixel, which leaves an 8-pixel
            // gap, and it shrinks to whatever the box has left.
            const QRect tag(wordLine.right() + 9, wordLine.center().y() - tagHeight / 2 + 1,
                            std::min(tagWidth, std::max(0, box.right() - wordLine.right() - 8)), tagHeight);
            painter->setPen(Qt::NoPen);
            painter->setBrush(colors.background);
            painter->drawRoundedRect(QRectF(tag), 4, 4);
            painter->setFont(tagFont);
            painter->setPen(colors.text);
            painter->drawText(tag, Qt::AlignCenter,
                              tagMetrics.elidedText(partOfSpeech, Qt::ElideRight, tag.width() - 6));
        }

        QFont definitionFont = m_view->font();
        definitionFont.setPixelSize(13);
        const QFontMetrics definitionMetrics(definitionFont);
        // Newlines become spaces so the definition stays on one elided line.
        const QString definition = QString(word.definition).replace(QLatin1Char('\n'), QLatin1Char(' '));
        painter->setFont(definitionFont);
        painter->setPen(scheme.onSurfaceVariant);
        const QRect definitionLine(box.left(), wordLine.bottom() + 4, box.width(), definitionMetrics.height());
        painter->drawText(definitionLine, Qt::AlignLeft | Qt::AlignVCenter,
                          definitionMetrics.elidedText(definition, Qt::ElideRight, box.width()));
    }

    WordListView *m_view;
};

} // namespace

// Every row has the same size, so uniform sizes let Qt skip measuring each row. Mouse tracking is
// needed for hover updates while no button is held, and NoSelection leaves the current index as
// the only row mark.
WordListView::WordListView(WordAvatarStyle avatar, const QList<WordRowButton> &buttons, QWidget *parent)
    : QListView(parent)
    , m_model(new WordListModel(this))
    , m_avatar(avatar)
    , m_buttons(buttons)
{
    setModel(m_model);
    setItemDelegate(new WordRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAutoFillBackground(false);
    // The tiles stand on the page's own background. Only the base role changes, so the
    // window colour that tells the theme's brightness still follows the application.
    QPalette transparentBase = palette();
    // The base role is the viewport's background, so making it transparent lets the page show
    // through.
    transparentBase.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparentBase);
    // Scrolling is per pixel, so one wheel or arrow step moves 24 pixels.
    verticalScrollBar()->setSingleStep(24);
}

WordListView::~WordListView() = default;

void WordListView::setWords(const QList<Word> &words)
{
    // A reload keeps the place in the list as far as the new list reaches.
    const int scrolled = verticalScrollBar()->value();
    // If the current row was 9 and the new list has 5 words, the current row becomes 4; an empty
    // list leaves no current row.
    const int current = currentIndex().row();
    // The button is saved because setCurrentIndex calls currentChanged, which clears m_keyButton.
    const std::optional<WordRowButton> keyButton = m_keyButton;
    m_model->setWords(words);
    if (current >= 0 && !words.isEmpty()) {
        setCurrentIndex(m_model->index(std::min<int>(current, static_cast<int>(words.size()) - 1)));
        // The keyboard stays on the button it pressed.
        m_keyButton = keyButton;
    }
    // QScrollBar clamps the value to the new range when the list has grown shorter.
    verticalScrollBar()->setValue(scrolled);
    // Other rows may now lie under the mouse, so hover is cleared until the next move sets it
    // again.
    setHover(-1, std::nullopt);
}

const QList<Word> &WordListView::words() const
{
    return m_model->words();
}

int WordListView::count() const
{
    return m_model->rowCount();
}

void WordListView::setButtonToolTip(WordRowButton button, const QString &toolTip)
{
    // A second call for the same button replaces its tip; buttons without a tip show none.
    m_toolTips.insert(button, toolTip);
}

QRect WordListView::buttonRect(int row, WordRowButton button) const
{
    // The button's place in m_buttons is its slot counted from the left.
    const qsizetype position = m_buttons.indexOf(button);
    // The result is an empty rect for a button this view lacks, a row out of range, or a row with
    // no visual rect; otherwise it is in viewport coordinates.
    if (position < 0 || row < 0 || row >= count())
        return {};
    const QRect rowRect = visualRect(m_model->index(row));
    if (!rowRect.isValid())
        return {};
    return geometryOf(rowRect, static_cast<int>(m_buttons.size())).buttons.at(position);
}

QString WordListView::iconName(WordRowButton button, const Word &word)
{
    switch (button) {
    case WordRowButton::speak:
        return QStringLiteral("volume_up");
    case WordRowButton::remember:
        return word.isRemembered ? QStringLiteral("check_circle") : QStringLiteral("check_circle_outline");
    case WordRowButton::master:
        return word.isMastered ? QStringLiteral("star") : QStringLiteral("star_border");
    case WordRowButton::remove:
        return QStringLiteral("delete_outline");
    case WordRowButton::unmaster:
        return QStringLiteral("undo");
    }
    return {};
}

QString WordListView::initialOf(const QString &text)
{
    // For example, "apple" gives "A"; an empty word gives an empty string.
    if (text.isEmpty())
        return {};
    // A character outside the basic plane takes two code units.
    const int length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(length).toUpper();
}

std::optional<WordRowButton> WordListView::buttonAt(int row, const QPoint &pos) const
{
    // With row -1 every rect is empty, so nothing matches and the result is nullopt.
    for (const WordRowButton button : m_buttons) {
        if (buttonRect(row, button).contains(pos))
            return button;
    }
    return std::nullopt;
}

void WordListView::setHover(int row, std::optional<WordRowButton> button)
{
    // Returning early when nothing changed avoids repainting on every mouse move inside the same
    // button.
    if (row == m_hoverRow && button == m_hoverButton)
        return;
    const int previous = m_hoverRow;
    m_hoverRow = row;
    m_hoverButton = button;
    // Only the row left and the row entered are repainted; a row index beyond a reloaded list is
    // skipped.
    if (previous >= 0 && previous < count())
        update(m_model->index(previous));
    if (row >= 0 && row < count())
        update(m_model->index(row));
    // The hand cursor shows over any tile, not only over its buttons.
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool WordListView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = indexAt(help->pos()).row();
        const std::optional<WordRowButton> button = buttonAt(row, help->pos());
        // A tip shows only over a button that has one; anywhere else the open tip is hidden.
        const QString tip = button ? m_toolTips.value(*button) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), buttonRect(row, *button));
        // Returning true keeps the base view from showing a tip of its own.
        return true;
    }
    case QEvent::Leave:
        // When the mouse leaves the viewport, no later move would clear the hover, so it is
        // cleared here.
        setHover(-1, std::nullopt);
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void WordListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool onTile = index.isValid()
        && geometryOf(visualRect(index), static_cast<int>(m_buttons.size())).tile.contains(pos);
    // A press counts only with the left button on a tile; the gap around a tile or another button
    // records row -1.
    m_pressRow = onTile && event->button() == Qt::LeftButton ? index.row() : -1;
    m_pressButton = m_pressRow >= 0 ? buttonAt(m_pressRow, pos) : std::nullopt;
    // The current row still moves on any press inside a row, even with the right button or in the
    // gap around a tile.
    if (index.isValid())
        setCurrentIndex(index);
    // The base handler is not called, so a press sets no selection and starts no drag.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void WordListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // std::exchange clears the press state whatever the release does next.
    const int pressedRow = std::exchange(m_pressRow, -1);
    const std::optional<WordRowButton> pressedButton = std::exchange(m_pressButton, std::nullopt);
    event->accept();
    // A click needs the release on the same row as the press.
    if (event->button() != Qt::LeftButton || pressedRow < 0 || indexAt(pos).row() != pressedRow)
        return;
    // Act on a copy: the handler may reload the list.
    const Word word = words().at(pressedRow);
    // A press that began on a button fires only if released on that same button; it never
    // activates the word, even when released on the tile.
    if (pressedButton) {
        if (buttonAt(pressedRow, pos) == pressedButton)
            emit buttonClicked(word, *pressedButton);
        return;
    }
    // A word click needs the release on the tile and off every button.
    if (!buttonAt(pressedRow, pos)
        && geometryOf(visualRect(m_model->index(pressedRow)), static_cast<int>(m_buttons.size())).tile.contains(pos))
        emit wordActivated(word);
}

void WordListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool onTile = index.isValid()
        && geometryOf(visualRect(index), static_cast<int>(m_buttons.size())).tile.contains(pos);
    // Off a tile, including the gap around it, both the row and the button are cleared.
    setHover(onTile ? index.row() : -1, onTile ? buttonAt(index.row(), pos) : std::nullopt);
    event->accept();
}

void WordListView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const int row = currentIndex().row();
    // With no current row, keys go to the base view, for instance so the arrow keys can choose a
    // row.
    if (row < 0 || row >= count()) {
        QListView::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        // Act on a copy: the handler may reload the list.
        const Word word = words().at(row);
        event->accept();
        // Enter and Space press the button the keyboard is on, or, when none is, activate the
        // word.
        if (m_keyButton)
            emit buttonClicked(word, *m_keyButton);
        else
            emit wordActivated(word);
        return;
    }
    // Delete removes the word only in views that have a remove button.
    if (key == Qt::Key_Delete && m_buttons.contains(WordRowButton::remove)) {
        const Word word = words().at(row);
        event->accept();
        emit buttonClicked(word, WordRowButton::remove);
        return;
    }
    if ((key == Qt::Key_Right || key == Qt::Key_Left) && event->modifiers() == Qt::NoModifier) {
        // The row itself, then its buttons left to right.
        const qsizetype at = m_keyButton ? m_buttons.indexOf(*m_keyButton) : -1;
        // Clamping stops at both ends: with 3 buttons, Right from slot 2 stays at 2 and Left from
        // -1 stays at -1, so the key is taken but nothing repaints.
        const qsizetype to = std::clamp<qsizetype>(at + (key == Qt::Key_Right ? 1 : -1), -1, m_buttons.size() - 1);
        event->accept();
        if (to == at)
            return;
        m_keyButton = to < 0 ? std::nullopt : std::optional<WordRowButton>(m_buttons.at(to));
        // Moving along the row is the keyboard's move: its mark shows.
        FocusMarks::instance().setKeyboardNavigation(true);
        update(currentIndex());
        return;
    }
    // Other keys, and arrows with modifiers, go to the base view; Up and Down move the current
    // row, which resets the button through currentChanged.
    QListView::keyPressEvent(event);
}

void WordListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    // Where the row buttons' icons are painted (in the view's coordinates), for the checks that read them.
    QVariantList icons;
    // The viewport's position maps the viewport coordinates of buttonRect into the view's own.
    const QPoint offset = viewport()->pos();
    const int middle = viewport()->width() / 2;
    const QModelIndex first = indexAt(QPoint(middle, 0));
    const QModelIndex last = indexAt(QPoint(middle, viewport()->height() - 1));
    // When the top or bottom of the viewport falls in no row, the range falls back to the first or
    // last row, and the intersects check skips rows outside the viewport.
    const int from = first.isValid() ? first.row() : 0;
    const int to = last.isValid() ? last.row() : count() - 1;
    for (int row = from; row <= to; ++row) {
        if (!visualRect(m_model->index(row)).intersects(viewport()->rect()))
            continue;
        for (const WordRowButton button : std::as_const(m_buttons)) {
            const QRect box = buttonRect(row, button);
            // kListIconSize / 2 is integer division here, giving 11.
            const QRect icon(box.center().x() - kListIconSize / 2 + 1, box.center().y() - kListIconSize / 2 + 1,
                             kListIconSize, kListIconSize);
            icons.append(icon.translated(offset));
        }
    }
    // The property is replaced on every paint, so it only ever lists the rows just painted.
    setProperty("paintedIconRects", icons);
}

void WordListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // Another row starts at the row itself.
    m_keyButton = std::nullopt;
}
