/*
 * Draws Material icons by name or codepoint from a font bundled as a resource, without text
 * layout: each glyph's vector outline is taken from a QRawFont, scaled into a square, and either
 * filled or, for an "_outlined" name the table lacks, stroked inside its own shape. The font bytes
 * are read and registered lazily, once, by the first call that needs them, and the raw font is
 * later built from those same bytes. Names go through resolve to a codepoint and an outline flag,
 * then to paint. icon wraps that painting in an icon engine so a QIcon renders at any requested
 * size, and pixmap renders into a transparent pixmap at a device pixel ratio.
 */
#include "widgets/MaterialIcons.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <memory>

namespace {

// A path in the Qt resource system; if it cannot be opened the font data stays empty and every
// paint draws nothing.
const QString kFontResource = QStringLiteral(":/fonts/MaterialIcons-Regular.ttf");
// Nine characters, chopped off in resolve and isStrokedOutline to reach the filled glyph's name.
const QString kOutlinedSuffix = QStringLiteral("_outlined");

// Codepoints from the font's own stylesheet (material-design-icons.css).
const QHash<QString, char32_t> &table()
{
    // Built on the first call and shared afterwards; a name that misses comes back as 0 through
    // codepoint, which the painting code treats as no icon.
    static const QHash<QString, char32_t> icons{
        {QStringLiteral("add"), 0xe145},
        {QStringLiteral("alarm"), 0xe855},
        {QStringLiteral("apps"), 0xe5c3},
        {QStringLiteral("arrow_back"), 0xe5c4},
        {QStringLiteral("arrow_forward"), 0xe5c8},
        {QStringLiteral("article"), 0xef42},
        {QStringLiteral("auto_awesome"), 0xe65f},
        {QStringLiteral("auto_stories"), 0xe666},
        {QStringLiteral("bar_chart"), 0xe26b},
        {QStringLiteral("bedtime"), 0xef44},
        {QStringLiteral("book"), 0xe865},
        {QStringLiteral("bookmark"), 0xe866},
        {QStringLiteral("bookmark_add"), 0xe598},
        {QStringLiteral("bookmark_border"), 0xe867},
        {QStringLiteral("camera_alt"), 0xe3b0},
        {QStringLiteral("category"), 0xe574},
        {QStringLiteral("check"), 0xe5ca},
        {QStringLiteral("check_circle"), 0xe86c},
        {QStringLiteral("check_circle_outline"), 0xe92d},
        {QStringLiteral("chevron_left"), 0xe5cb},
        {QStringLiteral("chevron_right"), 0xe5cc},
        {QStringLiteral("close"), 0xe5cd},
        {QStringLiteral("cloud"), 0xe2bd},
        {QStringLiteral("cloud_off"), 0xe2c1},
        {QStringLiteral("cloud_sync"), 0xeb5a},
        {QStringLiteral("content_copy"), 0xe14d},
        {QStringLiteral("dark_mode"), 0xe51c},
        {QStringLiteral("dashboard"), 0xe871},
        {QStringLiteral("delete"), 0xe872},
        {QStringLiteral("delete_outline"), 0xe92e},
        {QStringLiteral("description"), 0xe873},
        {QStringLiteral("done_all"), 0xe877},
        {QStringLiteral("download"), 0xf090},
        {QStringLiteral("drag_handle"), 0xe25d},
        {QStringLiteral("edit"), 0xe3c9},
        {QStringLiteral("emoji_events"), 0xea23},
        {QStringLiteral("emoji_objects"), 0xea24},
        {QStringLiteral("error"), 0xe000},
        {QStringLiteral("error_outline"), 0xe001},
        {QStringLiteral("expand_less"), 0xe5ce},
        {QStringLiteral("expand_more"), 0xe5cf},
        {QStringLiteral("extension"), 0xe87b},
        {QStringLiteral("fastfood"), 0xe57a},
        {QStringLiteral("favorite"), 0xe87d},
        {QStringLiteral("favorite_border"), 0xe87e},
        {QStringLiteral("feedback"), 0xe87f},
        {QStringLiteral("filter_list"), 0xe152},
        {QStringLiteral("font_download"), 0xe167},
        {QStringLiteral("games"), 0xe021},
        {QStringLiteral("grid_view"), 0xe9b0},
        {QStringLiteral("headphones"), 0xf01f},
        {QStringLiteral("hearing"), 0xe023},
        {QStringLiteral("help_outline"), 0xe8fd},
        {QStringLiteral("history"), 0xe889},
        {QStringLiteral("home"), 0xe88a},
        {QStringLiteral("image"), 0xe3f4},
        {QStringLiteral("info"), 0xe88e},
        {QStringLiteral("info_outline"), 0xe88f},
        {QStringLiteral("keyboard"), 0xe312},
        {QStringLiteral("label"), 0xe892},
        {QStringLiteral("language"), 0xe894},
        {QStringLiteral("layers"), 0xe53b},
        {QStringLiteral("leaderboard"), 0xf20c},
        {QStringLiteral("library_books"), 0xe02f},
        {QStringLiteral("light_mode"), 0xe518},
        {QStringLiteral("lightbulb"), 0xe0f0},
        {QStringLiteral("lightbulb_outline"), 0xe90f},
        {QStringLiteral("list"), 0xe896},
        {QStringLiteral("local_fire_department"), 0xef55},
        {QStringLiteral("local_library"), 0xe54b},
        {QStringLiteral("lock"), 0xe897},
        {QStringLiteral("logout"), 0xe9ba},
        {QStringLiteral("mail"), 0xe158},
        {QStringLiteral("menu_book"), 0xea19},
        {QStringLiteral("mic"), 0xe029},
        {QStringLiteral("military_tech"), 0xea3f},
        {QStringLiteral("more_vert"), 0xe5d4},
        {QStringLiteral("new_releases"), 0xe031},
        {QStringLiteral("nightlight"), 0xf03d},
        {QStringLiteral("open_in_full"), 0xf1ce},
        {QStringLiteral("palette"), 0xe40a},
        {QStringLiteral("pause"), 0xe034},
        {QStringLiteral("person"), 0xe7fd},
        {QStringLiteral("person_outline"), 0xe7ff},
        {QStringLiteral("phone"), 0xe0cd},
        {QStringLiteral("photo_library"), 0xe413},
        {QStringLiteral("play_arrow"), 0xe037},
        {QStringLiteral("play_circle"), 0xe1c4},
        {QStringLiteral("play_circle_outline"), 0xe039},
        {QStringLiteral("psychology"), 0xea4a},
        {QStringLiteral("public"), 0xe80b},
        {QStringLiteral("push_pin"), 0xf10d},
        {QStringLiteral("quiz"), 0xf04c},
        {QStringLiteral("record_voice_over"), 0xe91f},
        {QStringLiteral("refresh"), 0xe5d5},
        {QStringLiteral("repeat"), 0xe040},
        {QStringLiteral("replay"), 0xe042},
        {QStringLiteral("restaurant"), 0xe56c},
        {QStringLiteral("save"), 0xe161},
        {QStringLiteral("school"), 0xe80c},
        {QStringLiteral("science"), 0xea4b},
        {QStringLiteral("search"), 0xe8b6},
        {QStringLiteral("search_off"), 0xea76},
        {QStringLiteral("sentiment_satisfied"), 0xe813},
        {QStringLiteral("settings"), 0xe8b8},
        {QStringLiteral("share"), 0xe80d},
        {QStringLiteral("shuffle"), 0xe043},
        {QStringLiteral("skip_next"), 0xe044},
        {QStringLiteral("skip_previous"), 0xe045},
        {QStringLiteral("sort"), 0xe164},
        {QStringLiteral("sort_by_alpha"), 0xe053},
        {QStringLiteral("star"), 0xe838},
        {QStringLiteral("star_border"), 0xe83a},
        {QStringLiteral("star_outline"), 0xf06f},
        {QStringLiteral("stop"), 0xe047},
        {QStringLiteral("style"), 0xe41d},
        {QStringLiteral("sync"), 0xe627},
        {QStringLiteral("sync_problem"), 0xe629},
        {QStringLiteral("system_update"), 0xe62a},
        {QStringLiteral("text_fields"), 0xe262},
        {QStringLiteral("thumb_up"), 0xe8dc},
        {QStringLiteral("timer"), 0xe425},
        {QStringLiteral("translate"), 0xe8e2},
        {QStringLiteral("trending_up"), 0xe8e5},
        {QStringLiteral("tune"), 0xe429},
        {QStringLiteral("update"), 0xe923},
        {QStringLiteral("upload"), 0xf09b},
        {QStringLiteral("video_library"), 0xe04a},
        {QStringLiteral("videocam_off"), 0xe04c},
        {QStringLiteral("view_list"), 0xe8ef},
        {QStringLiteral("visibility"), 0xe8f4},
        {QStringLiteral("visibility_off"), 0xe8f5},
        {QStringLiteral("volume_off"), 0xe04f},
        {QStringLiteral("volume_up"), 0xe050},
        {QStringLiteral("wallpaper"), 0xe1bc},
        {QStringLiteral("warning"), 0xe002},
        {QStringLiteral("widgets"), 0xe1bd},
        {QStringLiteral("wifi_off"), 0xe648},
        {QStringLiteral("workspace_premium"), 0xe7af},
        // Feature grid, feature and shortcut settings, legal centre
        {QStringLiteral("account_tree"), 0xe97a},
        {QStringLiteral("bed"), 0xefdf},
        {QStringLiteral("casino"), 0xeb40},
        {QStringLiteral("edit_note"), 0xe745},
        {QStringLiteral("gavel"), 0xe90e},
        {QStringLiteral("key"), 0xe73c},
        {QStringLiteral("label_outline"), 0xe893},
        {QStringLiteral("movie"), 0xe02c},
        {QStringLiteral("policy"), 0xea17},
        {QStringLiteral("privacy_tip"), 0xf0dc},
        {QStringLiteral("spellcheck"), 0xe8ce},
        {QStringLiteral("speed"), 0xe9e4},
        {QStringLiteral("sports_esports"), 0xea28},
        {QStringLiteral("undo"), 0xe166},
        {QStringLiteral("unfold_more"), 0xe5d7},
        {QStringLiteral("work"), 0xe8f9},
        // Book selector group headings.
        {QStringLiteral("account_balance"), 0xe84f},
        {QStringLiteral("flight_takeoff"), 0xe905},
        {QStringLiteral("more_horiz"), 0xe5d3},
        {QStringLiteral("cancel"), 0xe5c9},
        // Loop quiz: the empty state and the source sheet's radio marks.
        {QStringLiteral("inbox"), 0xe156},
        {QStringLiteral("radio_button_checked"), 0xe837},
        {QStringLiteral("radio_button_unchecked"), 0xe836},
        {QStringLiteral("flag"), 0xe153},
        // Achievements (badges of the achievement table, the lock), statistics tiles and tips.
        {QStringLiteral("looks_one"), 0xe400},
        {QStringLiteral("filter_1"), 0xe3d0},
        {QStringLiteral("filter_5"), 0xe3d5},
        {QStringLiteral("sailing"), 0xe502},
        {QStringLiteral("waves"), 0xe176},
        {QStringLiteral("diamond"), 0xead5},
        {QStringLiteral("track_changes"), 0xe8e1},
        {QStringLiteral("bookmarks"), 0xe98b},
        {QStringLiteral("stars"), 0xe8d0},
        {QStringLiteral("lock_outline"), 0xe899},
        {QStringLiteral("verified"), 0xef76},
        {QStringLiteral("today"), 0xe8df},
        {QStringLiteral("insights"), 0xf092},
        {QStringLiteral("schedule"), 0xe8b5},
        {QStringLiteral("event_available"), 0xe614},
        {QStringLiteral("arrow_forward_ios"), 0xe5e1},
        {QStringLiteral("fiber_new"), 0xe05e},
        // Word battle: the result banner's draw and loss.
        {QStringLiteral("handshake"), 0xebcb},
        {QStringLiteral("sentiment_dissatisfied"), 0xe811},
        // Lesson pages: grammar topics, the Russian letter groups.
        {QStringLiteral("flip"), 0xe3e8},
        {QStringLiteral("keyboard_control"), 0xe5d3},
        {QStringLiteral("link"), 0xe157},
        {QStringLiteral("speaker"), 0xe32d},
        {QStringLiteral("swap_horiz"), 0xe8d4},
        {QStringLiteral("title"), 0xe264},
        {QStringLiteral("transform"), 0xe428},
        // Long texts: the tip to add a sentence.
        {QStringLiteral("touch_app"), 0xe913},
        // Career vocabulary: the career icons; culture: the era icons.
        {QStringLiteral("architecture"), 0xea3b},
        {QStringLiteral("campaign"), 0xef49},
        {QStringLiteral("castle"), 0xeaad},
        {QStringLiteral("code"), 0xe86f},
        {QStringLiteral("local_police"), 0xef56},
        {QStringLiteral("medical_services"), 0xf109},
        {QStringLiteral("flight"), 0xe539},
        {QStringLiteral("healing"), 0xe3f3},
        {QStringLiteral("newspaper"), 0xeb81},
        {QStringLiteral("storefront"), 0xea12},
        {QStringLiteral("rocket_launch"), 0xeb9b},
        {QStringLiteral("shield"), 0xe9e0},
        // Version page and feedback page.
        {QStringLiteral("open_in_browser"), 0xe89d},
        {QStringLiteral("card_giftcard"), 0xe8f6},
        // Burger mascot: the folded floating burger.
        {QStringLiteral("lunch_dining"), 0xea61},
        // Photo recognition: the results header, the saved pictures, a row's search and pin.
        {QStringLiteral("image_search"), 0xe43f},
        {QStringLiteral("folder_open"), 0xe2c8},
        {QStringLiteral("open_in_new"), 0xe89e},
        {QStringLiteral("location_on"), 0xe0c8},
        // Slang library: tabs, guide cards, the relation graph and the show picker.
        {QStringLiteral("hub"), 0xe9f4},
        {QStringLiteral("format_quote"), 0xe244},
        {QStringLiteral("tv_off"), 0xe647},
        {QStringLiteral("tv"), 0xe333},
        {QStringLiteral("people"), 0xe7fb},
        {QStringLiteral("keyboard_arrow_down"), 0xe313},
        // Bedtime mode: the playlist preview.
        {QStringLiteral("playlist_play"), 0xe05f},
        // Login page: the QQ and WeChat buttons.
        {QStringLiteral("chat_bubble"), 0xe0ca},
        {QStringLiteral("chat"), 0xe0b7},
    };
    return icons;
}

// The raw font bytes and the family name they registered under; both stay empty when the file
// cannot be read, and only family stays empty when registration fails.
struct LoadedFont
{
    QByteArray data;
    QString family;
};

const LoadedFont &loaded()
{
    // A function-local static is initialised once, even when first calls race, so the resource is
    // read and registered a single time.
    static const LoadedFont font = [] {
        // Returned unchanged on failure, so data and family both stay empty.
        LoadedFont f;
        QFile file(kFontResource);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "icons: cannot open" << kFontResource;
            return f;
        }
        // The bytes are kept because the raw font is built from them later, whether or not the
        // font database accepts them.
        f.data = file.readAll();
        // When registration fails, the family list for the returned id is empty, which is handled
        // below.
        const int id = QFontDatabase::addApplicationFontFromData(f.data);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            qWarning().noquote() << "icons: the icon font could not be registered";
        else
            f.family = families.first();
        return f;
    }();
    return font;
}

// Paths come out at the raw font's pixel size; a fixed design size keeps one cache.
const QRawFont &rawFont()
{
    // Built on first use from the bytes already loaded; glyphPath and warmUp both check for empty
    // data before calling this.
    static const QRawFont raw(loaded().data, 96.0);
    return raw;
}

// The glyph's outline with its em box scaled to `size` and its top-left at 0,0.
QPainterPath glyphPath(char32_t codepoint, qreal size)
{
    const LoadedFont &font = loaded();
    // Empty data means there is no font, and a size of zero or less gives a degenerate scale, so
    // both cases return an empty path that paint skips.
    if (font.data.isEmpty() || size <= 0)
        return {};
    const QRawFont &raw = rawFont();
    // Turns the single codepoint into a string (a surrogate pair above 0xFFFF) so the raw font can
    // map it to a glyph index.
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&codepoint, 1));
    // Glyph index 0 is the font's missing-glyph mark, so a codepoint the font lacks draws nothing
    // instead of a placeholder box.
    if (glyphs.isEmpty() || glyphs.first() == 0)
        return {};
    // Only one codepoint was passed, so the first index is the only one.
    QPainterPath path = raw.pathForGlyph(glyphs.first());
    // The font's ascent is one em and its descent 0: the baseline is the em box's bottom.
    path.translate(0, raw.ascent());
    QTransform scale;
    // The outline is taken at 96 px, so a 24 px square scales it by 0.25 and a 48 px square by
    // 0.5.
    scale.scale(size / 96.0, size / 96.0);
    return scale.map(path);
}

// Lets a QIcon paint the glyph at whatever size a view asks for instead of scaling a stored
// bitmap; the QIcon takes ownership of the engine.
class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(char32_t codepoint, QColor color, bool outlined)
        : m_codepoint(codepoint)
        , m_color(std::move(color))
        , m_outlined(outlined)
    {
    }

    // The state argument is unused, so on and off draw alike; the disabled colour is read from the
    // current theme at each paint, so it follows a theme change at the next repaint.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // A disabled icon takes the theme's disabled ink, as a disabled text
        // does: still legible, plainly not active.
        const QColor color = mode == QIcon::Disabled ? AppColors::disabledText(AppTheme::current()) : m_color;
        // Centres a square on the shorter side: a 32×24 rect gives side 24 at an x offset of 4.
        const qreal side = qMin(rect.width(), rect.height());
        const QRectF square(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side,
                            side);
        MaterialIcons::paint(*painter, square, m_codepoint, color, m_outlined);
    }

    // Goes through paint, so disabled mode applies to pixmaps too; size is taken as given, in
    // device pixels.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // Cleared to transparent first because a new pixmap's contents are undefined.
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // Copies the codepoint, colour and outline flag, so a detached copy of the icon draws the
    // same.
    QIconEngine *clone() const override { return new GlyphIconEngine(m_codepoint, m_color, m_outlined); }
    QString key() const override { return QStringLiteral("korvane.glyph"); }

private:
    char32_t m_codepoint;
    QColor m_color;
    bool m_outlined;
};

// Name -> (codepoint, drawn as outline).
std::pair<char32_t, bool> resolve(const QString &name)
{
    // An exact match wins, so a name found in the table is always drawn filled, whatever its
    // ending.
    if (const char32_t cp = MaterialIcons::codepoint(name))
        return {cp, false};
    // For "push_pin_outlined", which is not in the table, the suffix is chopped to give
    // "push_pin"; that is found and returned with the outline flag set.
    if (name.endsWith(kOutlinedSuffix)) {
        if (const char32_t cp = MaterialIcons::codepoint(name.chopped(kOutlinedSuffix.size())))
            return {cp, true};
    }
    // An unknown name yields codepoint 0, which paint ignores, so the caller gets a blank result
    // plus this warning.
    qWarning().noquote() << "icons: unknown icon name" << name;
    return {0, false};
}

} // namespace

QString MaterialIcons::fontFamily()
{
    return loaded().family;
}

bool MaterialIcons::isLoaded()
{
    // Reports registration only; painting uses the raw bytes, so icons still draw when this is
    // false as long as the file was read.
    return !loaded().family.isEmpty();
}

void MaterialIcons::warmUp()
{
    // The raw font is not built when nothing was read, since it would be made from empty bytes.
    if (!loaded().data.isEmpty())
        rawFont();
}

char32_t MaterialIcons::codepoint(const QString &name)
{
    return table().value(name, 0);
}

QStringList MaterialIcons::names()
{
    // QHash keys come in no set order; sorting gives a stable alphabetical list.
    QStringList all = table().keys();
    all.sort();
    return all;
}

bool MaterialIcons::isStrokedOutline(const QString &name)
{
    // Mirrors the second branch of resolve without its warning: true only when the full name
    // misses and the name without the suffix hits.
    return codepoint(name) == 0 && name.endsWith(kOutlinedSuffix)
        && codepoint(name.chopped(kOutlinedSuffix.size())) != 0;
}

void MaterialIcons::paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    // Resolves the name once, then hands off to the codepoint overload, which centres and draws.
    const auto [cp, outlined] = resolve(name);
    paint(painter, rect, cp, color, outlined);
}

void MaterialIcons::paint(QPainter &painter, const QRectF &rect, char32_t codepoint, const QColor &color, bool outlined)
{
    // 0 is what resolve and codepoint return for an unknown name, so nothing is drawn.
    if (codepoint == 0)
        return;
    // The em box is fitted to the shorter side and centred along the longer one, as the icon
    // engine also does.
    const qreal side = qMin(rect.width(), rect.height());
    // The path comes back already scaled to side with its top-left at 0,0, so only a move into
    // rect remains.
    QPainterPath path = glyphPath(codepoint, side);
    if (path.isEmpty())
        return;
    path.translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
    // save and restore keep the antialiasing hint, clip, pen and brush from leaking into the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (outlined) {
        // Stroke inside the glyph's shape: clip to it and draw a double-width pen.
        painter.setClipPath(path, Qt::IntersectClip);
        painter.setBrush(Qt::NoBrush);
        // The pen is side/12 wide and the clip removes the half that falls outside the shape, so a
        // 24 px icon gets a 2 px pen that shows as a 1 px line inside each edge.
        painter.setPen(QPen(color, side / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(path);
    }
    painter.restore();
}

QIcon MaterialIcons::icon(const QString &name, const QColor &color)
{
    const auto [cp, outlined] = resolve(name);
    // An unknown name still gives a valid QIcon whose engine draws nothing.
    return QIcon(new GlyphIconEngine(cp, color, outlined));
}

QIcon MaterialIcons::icon(char32_t codepoint, const QColor &color)
{
    // A bare codepoint is always drawn filled.
    return QIcon(new GlyphIconEngine(codepoint, color, false));
}

QPixmap MaterialIcons::pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    const auto [cp, outlined] = resolve(name);
    // A ratio of zero or less takes the application's ratio, or 1 when no application object
    // exists yet.
    if (devicePixelRatio <= 0)
        devicePixelRatio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The pixmap's storage is in device pixels while the painter works in logical ones: size 24 at
    // ratio 1.5 gives a 36×36 pixmap painted into a 24×24 rect.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    paint(painter, QRectF(0, 0, size, size), cp, color, outlined);
    return pm;
}

QPixmap MaterialIcons::pixmap(char32_t codepoint, const QColor &color, int size, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0)
        devicePixelRatio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    // The outline flag is left at its default of false, since a bare codepoint has no suffix to
    // ask for an outline.
    paint(painter, QRectF(0, 0, size, size), codepoint, color);
    return pm;
}
