/*
 * Shows a placeholder for picking a picture until the DetectionSession has one, then a result
 * view: the PictureArea with its boxes, an error banner, and a results panel holding a search box
 * and one row per entry. The session owns all detection state. The page forwards gestures and
 * button presses to it and redraws on its signals: changed re-runs refresh for everything,
 * sceneChanged redraws only the box overlay, and pictureChanged swaps the pixmap. Session notices
 * become coloured snack bars, and a list of saved pictures opens a gallery dialog. Result rows are
 * rebuilt from scratch on every refresh, and each row holds its entry's index.
 */
#include "pages/ObjectDetectionPage.h"

#include "pages/WordSearchPage.h"
#include "pages/objectdetection/DetectionParts.h"
#include "pages/objectdetection/PictureArea.h"
#include "pages/objectdetection/SavedGallery.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/AppBar.h"
#include "widgets/BottomSheet.h"
#include "widgets/Card.h"
#include "widgets/Dialogs.h"
#include "widgets/LessonKit.h"
#include "widgets/MaterialIcons.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The ratio passed to PictureArea::render when the annotated picture is saved.
constexpr qreal saveRatio = 3.0;

// Shown centred under the placeholder title; each line break starts a new line of the help.
const QString helpText = QStringLiteral(
    "选择图片，DeepSeek AI 将自动识别物体\n并显示中文和英文名称\n点击英文单词可查词\n点击📍可将词条放置在图片上\n"
    "长按空白处可手动添加标注");

// A flat push button with a pointing-hand cursor, given `name` as its object name.
QPushButton *textButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// "取消放置" in the tag colours of the amber, kept right when the theme changes.
class CancelPlacingChip : public QPushButton
{
public:
    explicit CancelPlacingChip(QWidget *parent)
        : QPushButton(QStringLiteral("取消放置"), parent)
    {
        setObjectName(QStringLiteral("cancelPlacingChip"));
        setCursor(Qt::PointingHandCursor);
        applyColors();
    }

protected:
    // Recolouring on PaletteChange keeps the chip in step when the theme switches.
    void changeEvent(QEvent *event) override
    {
        QPushButton::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            applyColors();
    }

private:
    void applyColors()
    {
        // The amber text colour from DetectionText is used as the tag's base colour.
        const TagColors colors = AppColors::tag(this, QColor::fromRgba(DetectionText::amber));
        const QString sheet = QStringLiteral("QPushButton#cancelPlacingChip { background: %1; color: %2; border: 1px "
                                             "solid transparent; border-radius: 12px; padding: 2px 10px; "
                                             "font-size: 12px; min-height: 0; }")
                                  .arg(colors.background.name(), colors.text.name());
        // A new style sheet changes the palette again: set it only when it differs.
        if (sheet != styleSheet())
            setStyleSheet(sheet);
    }
};

// Lays `actions` out one above the other while the whole `column` with that
// stack fits the height of `area`'s view, and side by side where it does not.
class StackWhereItFits : public QObject
{
public:
    // Parented to the scroll area, so the filter is removed along with it. Watching the viewport
    // means every change in visible height re-runs choose.
    StackWhereItFits(QScrollArea *area, QLayout *column, QBoxLayout *actions)
        : QObject(area)
        , m_area(area)
        , m_column(column)
        , m_actions(actions)
    {
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_area->viewport() && event->type() == QEvent::Resize)
            choose();
        return QObject::eventFilter(watched, event);
    }

private:
    // Example: two visible buttons 48 px high with spacing 16 give stack = 48 + 48 + 16 = 112. If
    // the rest of the column needs 300 px, the total is 412. A 450 px viewport keeps the stack,
    // and a 400 px viewport puts the buttons side by side.
    void choose()
    {
        int stack = 0;
        int shown = 0;
        for (int i = 0; i < m_actions->count(); ++i) {
            // Stretch items have no widget and hidden buttons take no space, so neither counts
            // toward the stacked height.
            if (QWidget *button = m_actions->itemAt(i)->widget(); button && !button->isHidden()) {
                stack += button->sizeHint().height();
                ++shown;
            }
        }
        stack += m_actions->spacing() * std::max(0, shown - 1);
        // Subtracting the actions' current size hint leaves the height of the rest of the column,
        // whichever direction the actions are in now.
        const int rest = m_column->sizeHint().height() - m_actions->sizeHint().height();
        const auto direction = rest + stack <= m_area->viewport()->height() ? QBoxLayout::TopToBottom
                                                                            : QBoxLayout::LeftToRight;
        // Setting the direction only on a change avoids relayouting the actions on every resize.
        if (m_actions->direction() != direction)
            m_actions->setDirection(direction);
    }

    QScrollArea *m_area;
    QLayout *m_column;
    QBoxLayout *m_actions;
};

} // namespace

ObjectDetectionPage::ObjectDetectionPage(QWidget *parent)
    : ObjectDetectionPage(Options{}, parent)
{
}

// The session is a child of the page and takes the recognize callable from options. Its signals
// are connected before any widget exists, but refresh only runs once both stack pages are built.
ObjectDetectionPage::ObjectDetectionPage(Options options, QWidget *parent)
    : QWidget(parent)
    , m_session(new DetectionSession(std::move(options.recognize), this))
{
    connect(m_session, &DetectionSession::changed, this, &ObjectDetectionPage::refresh);
    connect(m_session, &DetectionSession::sceneChanged, this, &ObjectDetectionPage::refreshScene);
    connect(m_session, &DetectionSession::pictureChanged, this, &ObjectDetectionPage::refreshPicture);
    connect(m_session, &DetectionSession::notice, this, &ObjectDetectionPage::showNotice);
    connect(m_session, &DetectionSession::savedListed, this, &ObjectDetectionPage::openGallery);
    setObjectName(QStringLiteral("objectDetectionPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new AppBar(title(), this);
    // The save action is shown only while there are entries; refresh keeps it in step.
    m_saveAction = m_bar->addAction(QStringLiteral("download"), QStringLiteral("保存识别图片"));
    m_saveAction->setObjectName(QStringLiteral("saveRecognitionButton"));
    connect(m_saveAction, &QToolButton::clicked, this, &ObjectDetectionPage::saveAnnotatedImage);
    column->addWidget(m_bar);

    // Stack index 0 is the placeholder and index 1 the result view; refresh and saveAnnotatedImage
    // rely on these numbers.
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("detectionBody"));
    auto *placeholder = new QWidget(m_body);
    buildPlaceholder(placeholder);
    m_body->addWidget(placeholder);
    auto *result = new QWidget(m_body);
    buildResultView(result);
    m_body->addWidget(result);
    column->addWidget(m_body, 1);
    refresh();
}

QString ObjectDetectionPage::title()
{
    return QStringLiteral("拍照识物");
}

void ObjectDetectionPage::buildPlaceholder(QWidget *page)
{
    page->setObjectName(QStringLiteral("detectionPlaceholder"));
    // On a short window the column scrolls rather than squeezing its lines together.
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("placeholderScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *inner = new QWidget;
    scroll->setWidget(inner);
    // From here on the column is built inside the scroll area's content widget, not on the stack
    // page itself.
    page = inner;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // Equal stretches above and below keep the content vertically centred when the window has room
    // to spare.
    column->addStretch(1);

    auto *tile = new TintBox(page);
    tile->setObjectName(QStringLiteral("cameraTile"));
    tile->setFixedSize(96, 96);
    tile->setRadius(24);
    tile->setFill([](const ColorScheme &scheme) { return scheme.primaryContainer; });
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(new IconGlyph(
                              QStringLiteral("camera_alt"),
                              [](const ColorScheme &scheme) { return scheme.onPrimaryContainer; }, 48, tile),
                          0, Qt::AlignCenter);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    auto *heading = new SchemeLabel(title(), 24, QFont::Bold, page);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addSpacing(12);

    auto *help = new SchemeLabel(helpText, 14, QFont::Normal, page);
    help->setObjectName(QStringLiteral("placeholderHelp"));
    help->setColor(SchemeColors::onSurfaceVariant());
    help->setAlignment(Qt::AlignCenter);
    column->addWidget(help);
    column->addSpacing(28);

    // The two ways in, one above the other; side by side only where the
    // window is too low for the stack, so both stay in sight under the help.
    auto *actions = new QBoxLayout(QBoxLayout::TopToBottom);
    actions->setSpacing(16);
    // The stretches on both sides centre the two buttons when they are laid out side by side.
    actions->addStretch();
    // Measures the whole inner column. It is created before the buttons are added, but it only
    // measures when a resize happens.
    new StackWhereItFits(scroll, page->layout(), actions);
    auto *pick = new DetectionActionButton(QStringLiteral("photo_library"), QStringLiteral("选择图片"), page);
    pick->setObjectName(QStringLiteral("pickImageButton"));
    connect(pick, &QAbstractButton::clicked, this, &ObjectDetectionPage::pickImage);
    actions->addWidget(pick, 0, Qt::AlignHCenter);
    auto *saved = new DetectionActionButton(QStringLiteral("folder_open"), QStringLiteral("已保存"), page);
    saved->setObjectName(QStringLiteral("openSavedButton"));
    connect(saved, &QAbstractButton::clicked, this, &ObjectDetectionPage::openSavedGallery);
    actions->addWidget(saved, 0, Qt::AlignHCenter);
    actions->addStretch();
    column->addLayout(actions);
    column->addStretch(1);
}

void ObjectDetectionPage::buildResultView(QWidget *page)
{
    page->setObjectName(QStringLiteral("detectionResult"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_area = new PictureArea(page);
    // The picture takes 5 parts of the height and the results panel 4.
    column->addWidget(m_area, 5);
    connect(m_area, &PictureArea::boxTapped, this, &ObjectDetectionPage::editAnnotation);
    // A long press on a box deletes that entry straight away.
    connect(m_area, &PictureArea::boxLongPressed, m_session, &DetectionSession::remove);
    // The area's current size is sent with the point so the session can relate widget coordinates
    // to the picture.
    connect(m_area, &PictureArea::addRequested, this,
            [this](const QPointF &point) { m_session->addAt(point, QSizeF(m_area->size())); });
    connect(m_area, &PictureArea::moveRequested, this,
            [this](int index, double dx, double dy) { m_session->move(index, dx, dy, QSizeF(m_area->size())); });
    connect(m_area, &PictureArea::selectRequested, m_session, &DetectionSession::select);
    connect(m_area, &PictureArea::deselectRequested, m_session, &DetectionSession::deselect);

    // The error banner, in the theme's error-container colours.
    auto *banner = new TintBox(page);
    m_errorBanner = banner;
    banner->setObjectName(QStringLiteral("errorBanner"));
    banner->setRadius(0);
    banner->setFill([](const ColorScheme &scheme) { return scheme.errorContainer; });
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(16, 10, 8, 10);
    bannerRow->setSpacing(10);
    // One colour function is shared by the banner icon and the banner text.
    auto onError = [](const ColorScheme &scheme) { return scheme.onErrorContainer; };
    bannerRow->addWidget(new IconGlyph(QStringLiteral("error_outline"), onError, 22, banner), 0, Qt::AlignVCenter);
    auto *errorText = new SchemeLabel(QString(), 14, QFont::Normal, banner);
    errorText->setColor(onError);
    errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText = errorText;
    bannerRow->addWidget(errorText, 1);
    auto *retry = textButton(QStringLiteral("重试"), QStringLiteral("retryButton"), banner);
    // Retrying runs detection again on the same picture.
    connect(retry, &QPushButton::clicked, m_session, &DetectionSession::detect);
    bannerRow->addWidget(retry);
    auto *repick = textButton(QStringLiteral("重新拍照"), QStringLiteral("repickButton"), banner);
    connect(repick, &QPushButton::clicked, this, &ObjectDetectionPage::pickFromSheet);
    bannerRow->addWidget(repick);
    column->addWidget(banner);

    // The results panel.
    auto *panel = new Card(page);
    m_panel = panel;
    panel->setObjectName(QStringLiteral("resultsPanel"));
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(Card::margin + 12, Card::margin + 12, Card::margin + 12, Card::margin + 4);
    panelColumn->setSpacing(8);

    m_search = new QLineEdit(panel);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setPlaceholderText(QStringLiteral("搜索单词（中↔英互译）"));
    m_search->setClearButtonEnabled(true);
    // The icon colour is read from the scheme once, when the panel is built.
    auto *searchIcon = m_search->addAction(
        MaterialIcons::icon(QStringLiteral("search"), AppTheme::schemeFor(this).onSurfaceVariant),
        QLineEdit::LeadingPosition);
    searchIcon->setObjectName(QStringLiteral("searchIcon"));
    connect(m_search, &QLineEdit::returnPressed, this, &ObjectDetectionPage::onSearchSubmit);
    panelColumn->addWidget(m_search);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new IconGlyph(
        QStringLiteral("image_search"), [](const ColorScheme &scheme) { return scheme.primary; }, 20, panel));
    auto *heading = new SchemeLabel(QStringLiteral("识别结果"), 16, QFont::Bold, panel);
    heading->setWordWrap(false);
    header->addWidget(heading);
    header->addStretch(1);
    auto *count = new SchemeLabel(QString(), 13, QFont::Normal, panel);
    count->setObjectName(QStringLiteral("resultCount"));
    count->setColor(SchemeColors::onSurfaceVariant());
    count->setWordWrap(false);
    m_count = count;
    header->addWidget(count);
    // The hint and the cancel chip take turns: refresh shows the hint while nothing is being
    // placed, and the chip while something is.
    auto *hint = new SchemeLabel(QStringLiteral("点击📍放置词条"), 11, QFont::Normal, panel);
    hint->setObjectName(QStringLiteral("placeHint"));
    hint->setColor(AccentColors::materialGrey);
    hint->setWordWrap(false);
    m_placeHint = hint;
    header->addWidget(hint);
    m_cancelPlacing = new CancelPlacingChip(panel);
    connect(m_cancelPlacing, &QPushButton::clicked, m_session, &DetectionSession::cancelPlacing);
    header->addWidget(m_cancelPlacing);
    panelColumn->addLayout(header);

    auto *legend = new SchemeLabel(QStringLiteral("图片上彩色圆圈里的数字 = 下面列表的编号，颜色一一对应"), 12,
                                   QFont::Normal, panel);
    legend->setObjectName(QStringLiteral("legendText"));
    legend->setColor(SchemeColors::onSurfaceVariant());
    panelColumn->addWidget(legend);

    auto *scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("resultList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("resultRows"));
    m_rowsColumn = new QVBoxLayout(m_rows);
    m_rowsColumn->setContentsMargins(0, 0, 4, 0);
    m_rowsColumn->setSpacing(0);
    // The trailing stretch stays last in the column; refreshRows inserts rows before it and never
    // removes it.
    m_rowsColumn->addStretch(1);
    scroll->setWidget(m_rows);
    panelColumn->addWidget(scroll, 1);
    column->addWidget(panel, 4);
}

// ----- picking and recognition -----

void ObjectDetectionPage::pickFromSheet()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pickSheet"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 0, 8, 8);
    auto *entry = new QPushButton(QStringLiteral("从相册选择"), content);
    entry->setObjectName(QStringLiteral("pickFromLibraryButton"));
    entry->setFlat(true);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setIcon(MaterialIcons::icon(QStringLiteral("photo_library"), AppTheme::schemeFor(this).onSurface));
    entry->setIconSize(QSize(24, 24));
    entry->setStyleSheet(QStringLiteral("QPushButton#pickFromLibraryButton { text-align: left; padding: 12px 16px; "
                                        "font-size: 15px; }"));
    column->addWidget(entry);
    column->addStretch(1);
    // The sheet may already be closed when the entry is clicked; the QPointer lets the click
    // dismiss it only while it still exists, and then opens the file picker.
    const QPointer<BottomSheet> sheet = BottomSheet::open(window(), content, BottomSheet::minFraction);
    connect(entry, &QPushButton::clicked, this, [this, sheet] {
        if (sheet)
            sheet->dismiss();
        pickImage();
    });
}

void ObjectDetectionPage::pickImage()
{
    OpenFileRequest request;
    request.title = QStringLiteral("选择图片");
    request.filters = {FileFilter{QStringLiteral("图片"),
                                  {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp")}}};
    // The guard covers the page being destroyed while openFile is waiting. An empty path means
    // nothing was chosen, and the session is left as it was.
    const QPointer<ObjectDetectionPage> self(this);
    const QString path = Dialogs::openFile(this, request);
    if (!self || path.isEmpty())
        return;
    m_session->pick(path);
}

// ----- list actions -----

void ObjectDetectionPage::goToWordSearch(const QString &query)
{
    // With no Navigator above the page, the search does nothing.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new WordSearchPage(query, navigator));
}

void ObjectDetectionPage::onSearchSubmit()
{
    // The session is not involved; a submit that searchQuery turns into no query does nothing.
    if (const auto query = DetectionText::searchQuery(m_search->text()))
        goToWordSearch(*query);
}

void ObjectDetectionPage::editAnnotation(int index)
{
    const QList<DetectionEntry> &entries = m_session->entries();
    // Out-of-range indices are ignored, since boxes and rows can send an index after the list has
    // changed.
    if (index < 0 || index >= entries.size())
        return;
    // A copy, not a reference: the entry list may change while the dialog is open.
    const DetectionEntry before = entries.at(index);
    AppDialog *dialog = makeEditAnnotationDialog(window(), before.nameCn, before.nameEn);
    auto *cn = dialog->findChild<QLineEdit *>(QStringLiteral("editNameCn"));
    auto *en = dialog->findChild<QLineEdit *>(QStringLiteral("editNameEn"));
    // Stored only when the entry is still the one the dialog was opened for.
    connect(dialog, &QDialog::accepted, this,
            [this, index, before, cn, en] { m_session->rename(index, before, cn->text(), en->text()); });
    // open() returns at once; the rename happens only in the accepted handler.
    dialog->open();
}

// ----- saving and the gallery -----

void ObjectDetectionPage::saveAnnotatedImage()
{
    // The same conditions that hide the save action: the result page must be showing and there
    // must be at least one entry.
    if (m_body->currentIndex() != 1 || m_session->entries().isEmpty())
        return;
    m_session->save(m_area->render(saveRatio));
}

void ObjectDetectionPage::openSavedGallery()
{
    m_session->listSaved();
}

void ObjectDetectionPage::openGallery(const QStringList &pictures, const QString &folder)
{
    auto *gallery = new SavedGalleryDialog(pictures, folder, window());
    gallery->open();
}

// Every notice uses the host's default duration, except a successful save, which shows for 2000 ms
// in green. Save failures show in red, and "nothing saved" shows in orange.
void ObjectDetectionPage::showNotice(DetectionSession::Notice kind, const QString &text)
{
    SnackBarRequest request;
    request.text = text;
    request.durationMs = SnackBarHost::defaultDurationMs;
    switch (kind) {
    case DetectionSession::Notice::saved:
        request.background = AccentColors::materialGreen;
        request.durationMs = 2000;
        break;
    case DetectionSession::Notice::saveFailed:
        request.background = AccentColors::materialRed;
        break;
    case DetectionSession::Notice::nothingSaved:
        request.background = AccentColors::materialOrange;
        break;
    }
    SnackBarHost::showFor(this, std::move(request));
}

// ----- drawing -----

void ObjectDetectionPage::refresh()
{
    const QList<DetectionEntry> &entries = m_session->entries();
    const std::optional<QString> &error = m_session->error();
    m_saveAction->setVisible(!entries.isEmpty());
    // Index 1 is the result view, shown as soon as the session has a picture, even before
    // detection finishes.
    m_body->setCurrentIndex(m_session->hasPicture() ? 1 : 0);
    m_area->setBusy(m_session->isDetecting());
    // The error banner follows the optional error: it shows the text when there is one, and is
    // hidden with empty text when there is none.
    m_errorBanner->setVisible(error.has_value());
    m_errorText->setText(error.value_or(QString()));
    m_panel->setVisible(!entries.isEmpty());
    m_count->setText(QStringLiteral("共 ") + QString::number(entries.size()) + QStringLiteral(" 个"));
    m_placeHint->setVisible(!m_session->placing());
    m_cancelPlacing->setVisible(m_session->placing().has_value());
    // Rows are rebuilt before the scene so that the list and the boxes reflect the same entries.
    refreshRows();
    refreshScene();
}

void ObjectDetectionPage::refreshScene()
{
    PictureArea::Scene scene;
    scene.entries = m_session->entries();
    scene.pictureSize = m_session->pictureSize();
    scene.selected = m_session->selected();
    // The scene only needs to know whether placing is under way; which row is being placed is
    // shown on the rows themselves.
    scene.placing = m_session->placing().has_value();
    scene.placingLabel = m_session->placingLabel();
    scene.overlay = m_session->showsOverlay();
    m_area->setScene(scene);
}

void ObjectDetectionPage::refreshPicture()
{
    const QImage &picture = m_session->displayPicture();
    // A null image gives an empty pixmap, which clears the picture from the area.
    m_area->setPicture(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void ObjectDetectionPage::refreshRows()
{
    // Rows are few (at most 20 recognised plus those added by hand) and
    // change only on list edits, never while a box is dragged.
    while (m_rowsColumn->count() > 1) {
        QLayoutItem *item = m_rowsColumn->takeAt(0);
        // A row may be the sender of the click that got here: it goes later.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Unparenting takes the row off the panel at once, while deletion is deferred to the
            // event loop.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const QList<DetectionEntry> &entries = m_session->entries();
    for (int i = 0; i < entries.size(); ++i) {
        // A divider goes before every row except the first, so 3 entries give row, divider, row,
        // divider, row, then the stretch.
        if (i > 0)
            m_rowsColumn->insertWidget(m_rowsColumn->count() - 1, new Divider(Qt::Horizontal, m_rows));
        // Comparing the optional placing index with i is true only for the row that is currently
        // being placed.
        auto *row = new DetectionResultRow(entries.at(i), i, m_session->placing() == i, m_rows);
        const QString query = DetectionText::rowQuery(entries.at(i));
        connect(row, &DetectionResultRow::searchRequested, this, [this, query] { goToWordSearch(query); });
        // Each handler captures its row's index. This stays correct because every change to the
        // list runs refresh, which rebuilds all the rows.
        connect(row, &DetectionResultRow::editRequested, this, [this, i] { editAnnotation(i); });
        connect(row, &DetectionResultRow::deleteRequested, this, [this, i] { m_session->remove(i); });
        connect(row, &DetectionResultRow::placeToggled, this, [this, i] { m_session->togglePlacing(i); });
        m_rowsColumn->insertWidget(m_rowsColumn->count() - 1, row);
    }
}
