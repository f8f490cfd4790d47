/*
 * Shows a season's characters and their relations. The constructor stacks a gradient title band
 * over a row holding the character list and a relation panel, then calls showSelection. The list
 * is a LazyColumn that builds one CharacterChip per character only when asked. Each chip's click
 * calls toggle with the chip's index, which updates m_selected and calls showSelection again.
 * showSelection marks the built chips, drops any old profile page, and then shows either the hint
 * page or a freshly built profile whose connection rows are also built lazily.
 */
#include "widgets/CharacterRelationGraph.h"

#include "providers/slang/SlangGuideText.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "theme/FillColors.h"
#include "widgets/Card.h"
#include "widgets/FocusMarks.h"
#include "widgets/LazyColumn.h"
#include "widgets/LessonKit.h"
#include "widgets/MaterialIcons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A rounded square with the avatar letter: the accent gradient, or grey.
void paintAvatar(QPainter &painter, const QRectF &box, const QString &letter, bool accent, const ColorScheme &scheme)
{
    // The corner radius is a quarter of the side, so a 36-pixel box gets 9-pixel corners.
    QPainterPath path;
    path.addRoundedRect(box, box.width() / 4, box.width() / 4);
    if (accent) {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, AccentColors::pink);
        gradient.setColorAt(1, AccentColors::violet);
        painter.fillPath(path, gradient);
    } else {
        painter.fillPath(path, scheme.surfaceContainerHighest);
    }
    QFont font = painter.font();
    // The letter is 45% of the box height: a 36-pixel box gives int(16.2) = 16 px.
    font.setPixelSize(int(box.height() * 0.45));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    // White sits on the gradient; the grey fill takes the scheme's muted text colour.
    painter.setPen(accent ? QColor(Qt::white) : scheme.onSurfaceVariant);
    painter.drawText(box, Qt::AlignCenter, letter);
}

// The profile header's avatar always uses the accent gradient, and its letter is fixed from the
// name at construction.
class Avatar : public QWidget
{
public:
    Avatar(const QString &name, int size, QWidget *parent)
        : QWidget(parent)
        , m_letter(SlangGuideText::avatarLetter(name))
    {
        setObjectName(QStringLiteral("avatar"));
        setFixedSize(size, size);
    }
    QString letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintAvatar(painter, QRectF(rect()), m_letter, true, AppTheme::schemeFor(this));
    }

private:
    QString m_letter;
};

// One entry of the character list: avatar, name over role (each cut to one
// line) and a chevron; raised and pink while selected.
class CharacterChip : public QAbstractButton
{
public:
    // The text and accessible name hold the full name, which paint elides. The avatarLetter and
    // selected dynamic properties expose the chip's state. The ignored horizontal policy lets the
    // list decide the width, so a long name cannot widen the column.
    CharacterChip(const CharacterRelation &character, QWidget *parent)
        : QAbstractButton(parent)
        , m_name(character.characterName)
        , m_role(character.role)
    {
        setObjectName(QStringLiteral("characterChip"));
        setText(m_name);
        setAccessibleName(m_name);
        setProperty("avatarLetter", SlangGuideText::avatarLetter(m_name));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(60);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    void setSelected(bool selected)
    {
        // The flag drives paintEvent, and the matching property keeps it readable from outside the
        // class.
        m_selected = selected;
        setProperty("selected", selected);
        update();
    }
    QSize sizeHint() const override { return {160, 60}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ColorScheme &scheme = AppTheme::schemeFor(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The box is inset 2 px sideways and 3 px vertically, which leaves room for the shadow
        // drawn 1.5 px lower.
        const QRectF box = QRectF(rect()).adjusted(2, 3, -2, -3);
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::withOpacity(scheme.shadow, 0.08));
            painter.drawRoundedRect(box.translated(0, 1.5), 12, 12);
            painter.setBrush(scheme.surfaceContainerLowest);
            painter.setPen(QPen(AppColors::withOpacity(AccentColors::pink, 0.55), 1));
            painter.drawRoundedRect(box, 12, 12);
        }
        // The dashed ring sits 1 px inside the box, so it does not overlap the pink border of a
        // selected chip.
        if (FocusMarks::shows(this)) {
            painter.setPen(QPen(AppTheme::focusRing(scheme), 1.5, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 11, 11);
        }
        // The 36-pixel avatar sits 8 px in and is centred vertically (centre − 18).
        const QRectF avatar(box.left() + 8, box.center().y() - 18, 36, 36);
        paintAvatar(painter, avatar, SlangGuideText::avatarLetter(m_name), m_selected, scheme);

        const qreal textLeft = avatar.right() + 10;
        // The text stops 28 px short of the right edge to clear the 20-pixel chevron at right −
        // 26. On a 160-wide chip the box spans 2..158, the avatar 10..46, textLeft is 56 and
        // textWidth is 158 − 28 − 56 = 74.
        const qreal textWidth = box.right() - 28 - textLeft;
        QFont nameFont = font();
        nameFont.setPixelSize(14);
        nameFont.setWeight(QFont::DemiBold);
        painter.setFont(nameFont);
        painter.setPen(m_selected ? AccentColors::pink : scheme.onSurface);
        const QFontMetrics nameMetrics(nameFont);
        // The name row spans centre − 19 to centre + 1, and the role row spans centre + 1 to
        // centre + 19.
        painter.drawText(QRectF(textLeft, box.center().y() - 19, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics.elidedText(m_name, Qt::ElideRight, int(textWidth)));
        QFont roleFont = font();
        roleFont.setPixelSize(12);
        painter.setFont(roleFont);
        painter.setPen(scheme.onSurfaceVariant);
        const QFontMetrics roleMetrics(roleFont);
        painter.drawText(QRectF(textLeft, box.center().y() + 1, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         roleMetrics.elidedText(m_role, Qt::ElideRight, int(textWidth)));
        MaterialIcons::paint(painter, QRectF(box.right() - 26, box.center().y() - 10, 20, 20),
                             QStringLiteral("chevron_right"), m_selected ? AccentColors::pink : scheme.outline);
    }
    void changeEvent(QEvent *event) override
    {
        QAbstractButton::changeEvent(event);
        // Colours are read from the scheme at paint time, so a palette change only needs a
        // repaint.
        if (event->type() == QEvent::PaletteChange)
            update();
    }

private:
    QString m_name;
    QString m_role;
    bool m_selected = false;
};

// A small rounded tag in the tag colours of `base`.
QLabel *tagLabel(const QString &text, const QColor &base, QWidget *parent)
{
    auto *tag = new QLabel(parent);
    // Plain text makes a name containing markup-like characters show literally.
    tag->setTextFormat(Qt::PlainText);
    tag->setText(text);
    const TagColors colors = AppColors::tag(parent, base);
    // HexArgb keeps the alpha of the tag colours in the style sheet.
    tag->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 6px; padding: 1px 8px;"
                                      " font-size: 12px; }")
                           .arg(colors.background.name(QColor::HexArgb), colors.text.name(QColor::HexArgb)));
    return tag;
}

TintBox *raisedBox(QWidget *parent)
{
    auto *box = new TintBox(parent);
    box->setFill(SchemeColors::cardFill());
    box->setBorder(SchemeColors::outlineVariant());
    box->setRadius(14);
    return box;
}

} // namespace

// The child builders must run before showSelection, because charList sets m_list and relationPanel
// sets m_panel. With m_selected still -1, the final call marks no chip and shows the hint page.
// The list gets 3 parts of the row's width and the panel 4.
CharacterRelationGraph::CharacterRelationGraph(const CharacterRelationData &data, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
{
    setObjectName(QStringLiteral("characterRelationGraph"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(graphTitle());
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(charList(), 3);
    row->addWidget(relationPanel(), 4);
    column->addLayout(row, 1);
    showSelection();
}

void CharacterRelationGraph::toggle(int index)
{
    // An index outside the data is ignored. Tapping the selected index clears the selection to -1,
    // and any other index replaces it: with 2 selected, toggle(2) gives -1, while toggle(5) gives
    // 5.
    if (index < 0 || index >= m_data.characters.size())
        return;
    m_selected = m_selected == index ? -1 : index;
    showSelection();
}

QWidget *CharacterRelationGraph::graphTitle()
{
    auto *band = new TintBox(this);
    band->setObjectName(QStringLiteral("graphTitle"));
    // Deepened as far as the subtitle's see-through white needs on either end.
    const QColor subtitleInk(255, 255, 255, 225);
    band->setGradient(FillColors::behind(AccentColors::pink, subtitleInk),
                      FillColors::behind(AccentColors::violet, subtitleInk));
    band->setRadius(14);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(new IconGlyph(QStringLiteral("hub"), SchemeColors::fixed(Qt::white), 26, band));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto *title = new SchemeLabel(QStringLiteral("角色关系图"), 16, QFont::Bold, band);
    title->setColor(QColor(Qt::white));
    lines->addWidget(title);
    auto *subtitle = new SchemeLabel(SlangGuideText::graphSubtitle(m_data), 12, QFont::Normal, band);
    subtitle->setObjectName(QStringLiteral("graphSubtitle"));
    subtitle->setColor(subtitleInk);
    lines->addWidget(subtitle);
    row->addLayout(lines, 1);
    return band;
}

QWidget *CharacterRelationGraph::charList()
{
    auto *box = raisedBox(this);
    box->setObjectName(QStringLiteral("characterListBox"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(8, 10, 8, 8);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 6, 0);
    header->addWidget(new IconGlyph(QStringLiteral("people"), SchemeColors::fixed(AccentColors::pink), 18, box));
    header->addWidget(new SchemeLabel(QStringLiteral("角色列表"), 14, QFont::DemiBold, box), 1);
    column->addLayout(header);
    column->addWidget(new Divider(Qt::Horizontal, box));
    // m_list is read later by charChip and showSelection, so it is set before any chip can exist.
    m_list = new LazyColumn(box);
    m_list->setObjectName(QStringLiteral("characterList"));
    m_list->setSpacing(2);
    // The factory ignores the parent it is handed; charChip parents each chip to m_list->widget().
    m_list->setItems(int(m_data.characters.size()), [this](int index, QWidget *) { return charChip(index); });
    column->addWidget(m_list, 1);
    return box;
}

QWidget *CharacterRelationGraph::charChip(int index)
{
    auto *chip = new CharacterChip(m_data.characters.at(index), m_list->widget());
    // Chips built after a selection get their state here, because showSelection only reaches chips
    // that are already built.
    chip->setSelected(index == m_selected);
    // The index is captured by value, so each chip toggles its own position even when names
    // repeat.
    connect(chip, &QAbstractButton::clicked, this, [this, index] { toggle(index); });
    return chip;
}

QWidget *CharacterRelationGraph::relationPanel()
{
    auto *box = raisedBox(this);
    box->setObjectName(QStringLiteral("relationPanel"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    m_panel = new QStackedWidget(box);
    auto *hint = new QWidget(m_panel);
    hint->setObjectName(QStringLiteral("relationHint"));
    auto *hintColumn = new QVBoxLayout(hint);
    hintColumn->addStretch(1);
    hintColumn->addWidget(new IconGlyph(QStringLiteral("touch_app"), SchemeColors::onSurfaceVariant(), 44, hint), 0,
                          Qt::AlignHCenter);
    auto *hintText = new SchemeLabel(QStringLiteral("点击左侧角色查看关系"), 13, QFont::Normal, hint);
    hintText->setColor(SchemeColors::onSurfaceVariant());
    hintText->setAlignment(Qt::AlignCenter);
    hintColumn->addWidget(hintText);
    hintColumn->addStretch(1);
    // The hint page is added first, so it is index 0, which showSelection switches to when nothing
    // is selected.
    m_panel->addWidget(hint);
    column->addWidget(m_panel);
    return box;
}

QWidget *CharacterRelationGraph::profile(const CharacterRelation &character)
{
    // The page is parented to m_panel before showSelection adds it to the stack.
    auto *page = new QWidget(m_panel);
    page->setObjectName(QStringLiteral("characterProfile"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new Avatar(character.characterName, 52, page), 0, Qt::AlignTop);
    auto *nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(4);
    auto *name = new SchemeLabel(character.characterName, 17, QFont::Bold, page);
    name->setObjectName(QStringLiteral("profileName"));
    nameColumn->addWidget(name);
    // The role tag appears only for a non-empty role, and it wraps instead of widening the header.
    if (!character.role.isEmpty()) {
        auto *role = tagLabel(character.role, AccentColors::violet, page);
        role->setObjectName(QStringLiteral("profileRole"));
        role->setWordWrap(true);
        nameColumn->addWidget(role, 0, Qt::AlignLeft);
    }
    header->addLayout(nameColumn, 1);
    column->addLayout(header);
    auto *description = new SchemeLabel(character.description, 13, QFont::Normal, page);
    description->setObjectName(QStringLiteral("profileDescription"));
    description->setColor(SchemeColors::onSurfaceVariant());
    column->addWidget(description);
    auto *heading = new QHBoxLayout;
    heading->addWidget(new IconGlyph(QStringLiteral("link"), SchemeColors::fixed(AccentColors::violet), 18, page));
    auto *headingText = new SchemeLabel(SlangGuideText::relationHeading(int(character.connections.size())), 14,
                                        QFont::DemiBold, page);
    headingText->setObjectName(QStringLiteral("relationHeading"));
    heading->addWidget(headingText, 1);
    column->addLayout(heading);
    auto *rows = new LazyColumn(page);
    rows->setObjectName(QStringLiteral("connectionList"));
    // A copy is captured so that the row factory, which may run later, holds its own list rather
    // than a reference into the character passed in.
    const QList<CharacterConnection> connections = character.connections;
    rows->setItems(int(connections.size()), [this, connections](int index, QWidget *parent) {
        return connectionRow(connections.at(index), parent);
    });
    column->addWidget(rows, 1);
    return page;
}

// Builds one relation card: a round person badge and a column with the target's name, then the
// relationship tag and the description line, each only when non-empty.
QWidget *CharacterRelationGraph::connectionRow(const CharacterConnection &connection, QWidget *parent)
{
    auto *row = new TintBox(parent);
    row->setObjectName(QStringLiteral("connectionRow"));
    row->setFill(SchemeColors::cardFill());
    row->setBorder(SchemeColors::outlineVariant());
    row->setRadius(10);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    auto *badge = new TintBox(row);
    badge->setFixedSize(32, 32);
    // A radius of half the 32-pixel side makes the badge a circle.
    badge->setRadius(16);
    badge->setFill(AppColors::withOpacity(AccentColors::violet, 0.18));
    auto *badgeLayout = new QHBoxLayout(badge);
    // Margins of 7 on each side leave 32 − 14 = 18 px, exactly the icon's size, so the icon is
    // centred.
    badgeLayout->setContentsMargins(7, 7, 7, 7);
    badgeLayout->addWidget(
        new IconGlyph(QStringLiteral("person"), SchemeColors::fixed(AccentColors::violet), 18, badge));
    layout->addWidget(badge, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *target = new SchemeLabel(connection.targetCharacter, 14, QFont::DemiBold, row);
    target->setObjectName(QStringLiteral("connectionTarget"));
    column->addWidget(target);
    if (!connection.relationship.isEmpty()) {
        auto *relationship = tagLabel(connection.relationship, AccentColors::pink, row);
        relationship->setObjectName(QStringLiteral("connectionRelationship"));
        column->addWidget(relationship, 0, Qt::AlignLeft);
    }
    if (!connection.description.isEmpty()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(new IconGlyph(QStringLiteral("info_outline"), SchemeColors::onSurfaceVariant(), 14, row), 0,
                        Qt::AlignTop);
        auto *description = new SchemeLabel(connection.description, 12, QFont::Normal, row);
        description->setObjectName(QStringLiteral("connectionDescription"));
        description->setColor(SchemeColors::onSurfaceVariant());
        line->addWidget(description, 1);
        column->addLayout(line);
    }
    layout->addLayout(column, 1);
    return row;
}

void CharacterRelationGraph::showSelection()
{
    // Only built chips are reached; charChip sets the state of the rest when they are created.
    for (int i = 0; i < m_list->builtCount(); ++i) {
        if (auto *chip = dynamic_cast<CharacterChip *>(m_list->itemWidget(i)))
            chip->setSelected(i == m_selected);
    }
    if (m_profile) {
        // The old page leaves the stack before deleteLater schedules its deletion, so the stack
        // never keeps a page that is about to go. Each selection builds a new profile.
        m_panel->removeWidget(m_profile);
        m_profile->deleteLater();
        m_profile = nullptr;
    }
    // -1 means no selection, so the panel falls back to the hint page at index 0.
    if (m_selected < 0) {
        m_panel->setCurrentIndex(0);
        return;
    }
    m_profile = profile(m_data.characters.at(m_selected));
    m_panel->addWidget(m_profile);
    m_panel->setCurrentWidget(m_profile);
}
