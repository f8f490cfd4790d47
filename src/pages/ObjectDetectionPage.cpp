#include "pages/ObjectDetectionPage.h"

#include "core/Clock.h"
#include "core/LocalFileRead.h"
#include "core/WorkPool.h"
#include "pages/WordSearchPage.h"
#include "pages/objectdetection/DetectionParts.h"
#include "pages/objectdetection/PictureArea.h"
#include "pages/objectdetection/SavedGallery.h"
#include "providers/objectdetection/SavedRecognitions.h"
#include "services/DeepSeekVisionService.h"
#include "services/ErrorText.h"
#include "services/VisionDecoding.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "utils/FutureWatch.h"
#include "widgets/AppBar.h"
#include "widgets/BottomSheet.h"
#include "widgets/Card.h"
#include "widgets/Dialogs.h"
#include "widgets/LessonKit.h"
#include "widgets/MaterialIcons.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"

#include <QAction>
#include <QBuffer>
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
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Longest side of the copy the picture area draws: 4× zoom of a large area.
constexpr int displaySide = 2048;
constexpr qreal saveRatio = 3.0;

const QString helpText = QStringLiteral(
    "选择图片，DeepSeek AI 将自动识别物体\n并显示中文和英文名称\n点击英文单词可查词\n点击📍可将词条放置在图片上\n"
    "长按空白处可手动添加标注");

struct Decoded
{
    QSize size;
    QImage display;
};

// The file's first frame: its size in pixels and a copy small enough to draw
// quickly. A file the decoder cannot read (the same decode the service makes
// before sending) gives an empty size.
Decoded decodePictureFile(const QString &path)
{
    Decoded decoded;
    QString error;
    QImage frame;
    // Only a regular file within the cap: a pipe or a device would never end.
    const LocalFileRead::Result read = LocalFileRead::readRegular(path, VisionDecoding::maxPictureFileBytes);
    if (!read.ok())
        error = read.error;
    else
        frame = VisionDecoding::decodePicture(read.bytes, &error);
    if (frame.isNull()) {
        qWarning().noquote() << "object detection: cannot decode" << path << error;
        return decoded;
    }
    decoded.size = frame.size();
    if (frame.width() > displaySide || frame.height() > displaySide)
        frame = frame.scaled(displaySide, displaySide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    decoded.display = std::move(frame);
    return decoded;
}

// The saved pair for a rendered area; nothing when PNG encoding gives no bytes.
std::optional<SavedRecognitions::Saved> saveRendered(const QImage &image, const QList<DetectionEntry> &entries,
                                                     const QString &folder, const Clock *clock)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || png.isEmpty())
        return std::nullopt;
    return SavedRecognitions::save(folder, png, entries, *clock);
}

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
    void changeEvent(QEvent *event) override
    {
        QPushButton::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            applyColors();
    }

private:
    void applyColors()
    {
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

} // namespace

ObjectDetectionPage::ObjectDetectionPage(QWidget *parent)
    : ObjectDetectionPage(Options{}, parent)
{
}

ObjectDetectionPage::ObjectDetectionPage(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_vision(new DeepSeekVisionService(this))
{
    setObjectName(QStringLiteral("objectDetectionPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new AppBar(title(), this);
    m_saveAction = m_bar->addAction(QStringLiteral("download"), QStringLiteral("保存识别图片"));
    m_saveAction->setObjectName(QStringLiteral("saveRecognitionButton"));
    connect(m_saveAction, &QToolButton::clicked, this, &ObjectDetectionPage::saveAnnotatedImage);
    column->addWidget(m_bar);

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

ObjectDetectionPage::~ObjectDetectionPage()
{
    // A recognition still running is cancelled; its answer has nowhere to go.
    m_vision->dispose();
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
    page = inner;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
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

    auto *pick = new DetectionActionButton(QStringLiteral("photo_library"), QStringLiteral("选择图片"), page);
    pick->setObjectName(QStringLiteral("pickImageButton"));
    connect(pick, &QAbstractButton::clicked, this, &ObjectDetectionPage::pickImage);
    column->addWidget(pick, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *saved = new DetectionActionButton(QStringLiteral("folder_open"), QStringLiteral("已保存"), page);
    saved->setObjectName(QStringLiteral("openSavedButton"));
    connect(saved, &QAbstractButton::clicked, this, &ObjectDetectionPage::openSavedGallery);
    column->addWidget(saved, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void ObjectDetectionPage::buildResultView(QWidget *page)
{
    page->setObjectName(QStringLiteral("detectionResult"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_area = new PictureArea(page);
    column->addWidget(m_area, 5);
    connect(m_area, &PictureArea::boxTapped, this, &ObjectDetectionPage::editAnnotation);
    connect(m_area, &PictureArea::boxLongPressed, this, &ObjectDetectionPage::deleteAnnotation);
    connect(m_area, &PictureArea::addRequested, this, &ObjectDetectionPage::addAt);
    connect(m_area, &PictureArea::moveRequested, this, &ObjectDetectionPage::moveAnnotation);
    connect(m_area, &PictureArea::selectRequested, this, [this](int index) {
        m_selected = index;
        refreshScene();
    });
    connect(m_area, &PictureArea::deselectRequested, this, [this] {
        m_selected.reset();
        refreshScene();
    });

    // The error banner, in the theme's error-container colours.
    auto *banner = new TintBox(page);
    m_errorBanner = banner;
    banner->setObjectName(QStringLiteral("errorBanner"));
    banner->setRadius(0);
    banner->setFill([](const ColorScheme &scheme) { return scheme.errorContainer; });
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(16, 10, 8, 10);
    bannerRow->setSpacing(10);
    auto onError = [](const ColorScheme &scheme) { return scheme.onErrorContainer; };
    bannerRow->addWidget(new IconGlyph(QStringLiteral("error_outline"), onError, 22, banner), 0, Qt::AlignVCenter);
    auto *errorText = new SchemeLabel(QString(), 14, QFont::Normal, banner);
    errorText->setColor(onError);
    errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText = errorText;
    bannerRow->addWidget(errorText, 1);
    auto *retry = textButton(QStringLiteral("重试"), QStringLiteral("retryButton"), banner);
    connect(retry, &QPushButton::clicked, this, &ObjectDetectionPage::detect);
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
    auto *hint = new SchemeLabel(QStringLiteral("点击📍放置词条"), 11, QFont::Normal, panel);
    hint->setObjectName(QStringLiteral("placeHint"));
    hint->setColor(AccentColors::materialGrey);
    hint->setWordWrap(false);
    m_placeHint = hint;
    header->addWidget(hint);
    m_cancelPlacing = new CancelPlacingChip(panel);
    connect(m_cancelPlacing, &QPushButton::clicked, this, &ObjectDetectionPage::cancelPlacing);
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
    const QPointer<ObjectDetectionPage> self(this);
    const QString path = Dialogs::openFile(this, request);
    if (!self || path.isEmpty())
        return;
    m_imagePath = path;
    m_entries.clear();
    m_error.reset();
    m_placing.reset();
    m_selected.reset();
    m_pictureSize = QSizeF();
    m_area->setPicture(QPixmap());
    // Busy from the pick on: the picture is decoded first and sent only when
    // it can be shown.
    m_detecting = true;
    ++m_detectRun;
    refresh();
    decodeImage(path);
}

void ObjectDetectionPage::decodeImage(const QString &path)
{
    const int run = ++m_pickRun;
    whenFinished(QtConcurrent::run(&WorkPool::instance(), decodePictureFile, path), this, [this, run](const QFuture<Decoded> &done) {
        if (run != m_pickRun)
            return;
        const Decoded decoded = futureFailure(done) ? Decoded{} : done.result();
        if (decoded.display.isNull()) {
            m_detecting = false;
            m_error = VisionDecoding::unreadablePictureMessage;
            refresh();
            return;
        }
        m_pictureSize = QSizeF(decoded.size);
        m_area->setPicture(QPixmap::fromImage(decoded.display));
        refreshScene();
        detect();
    });
}

void ObjectDetectionPage::detect()
{
    if (m_imagePath.isEmpty())
        return;
    if (m_pictureSize.isEmpty()) {
        // Not decoded: nothing is sent ("重试" on an unreadable picture).
        m_detecting = false;
        m_error = VisionDecoding::unreadablePictureMessage;
        refresh();
        return;
    }
    m_detecting = true;
    m_error.reset();
    refresh();
    const int run = ++m_detectRun;
    const QFuture<QList<RecognizedObject>> future = m_options.recognize ? m_options.recognize(m_imagePath)
                                                                        : m_vision->recognize(m_imagePath);
    whenFinished(future, this, [this, run](const QFuture<QList<RecognizedObject>> &done) {
        if (run != m_detectRun)
            return;
        m_detecting = false;
        if (const auto failure = futureFailure(done)) {
            m_error = DetectionText::failurePrefix + describeError(failure);
            refresh();
            return;
        }
        for (const RecognizedObject &object : done.result())
            m_entries.append(DetectionEntry::fromObject(object));
        if (m_entries.isEmpty())
            m_error = DetectionText::notFoundMessage;
        refresh();
    });
}

// ----- list actions -----

void ObjectDetectionPage::goToWordSearch(const QString &query)
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new WordSearchPage(query));
}

void ObjectDetectionPage::onSearchSubmit()
{
    if (const auto query = DetectionText::searchQuery(m_search->text()))
        goToWordSearch(*query);
}

void ObjectDetectionPage::editAnnotation(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    AppDialog *dialog = makeEditAnnotationDialog(window(), m_entries.at(index).nameCn, m_entries.at(index).nameEn);
    auto *cn = dialog->findChild<QLineEdit *>(QStringLiteral("editNameCn"));
    auto *en = dialog->findChild<QLineEdit *>(QStringLiteral("editNameEn"));
    const DetectionEntry before = m_entries.at(index);
    connect(dialog, &QDialog::accepted, this, [this, index, before, cn, en] {
        // The entry must still be the one the dialog was opened for.
        if (index >= m_entries.size() || m_entries.at(index) != before)
            return;
        m_entries[index].nameCn = cn->text().trimmed();
        m_entries[index].nameEn = en->text().trimmed();
        refresh();
    });
    dialog->open();
}

void ObjectDetectionPage::deleteAnnotation(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries.removeAt(index);
    // Placing follows its entry: gone with it, one lower after an earlier one.
    if (m_placing) {
        if (*m_placing == index)
            m_placing.reset();
        else if (*m_placing > index)
            m_placing = *m_placing - 1;
    }
    m_selected.reset();
    refresh();
}

void ObjectDetectionPage::togglePlacing(int index)
{
    if (m_placing == index)
        m_placing.reset();
    else
        m_placing = index;
    refresh();
}

void ObjectDetectionPage::cancelPlacing()
{
    m_placing.reset();
    refresh();
}

// ----- the overlay's requests -----

std::optional<QSizeF> ObjectDetectionPage::imageArea() const
{
    const FitGeometry fit = FitGeometry::of(m_pictureSize, QSizeF(m_area->size()));
    if (!fit.isValid())
        return std::nullopt;
    return fit.fittedSize(m_pictureSize);
}

void ObjectDetectionPage::addAt(const QPointF &areaPoint)
{
    if (m_pictureSize.isEmpty())
        return;
    std::optional<std::pair<QString, QString>> names;
    if (m_placing && *m_placing >= 0 && *m_placing < m_entries.size())
        names = std::make_pair(m_entries.at(*m_placing).nameCn, m_entries.at(*m_placing).nameEn);
    const auto added = AnnotationGeometry::addedEntry(areaPoint, m_pictureSize, QSizeF(m_area->size()), names);
    if (!added)
        return;
    m_entries.append(*added);
    m_placing.reset();
    refresh();
}

void ObjectDetectionPage::moveAnnotation(int index, double dx, double dy)
{
    if (index < 0 || index >= m_entries.size() || m_pictureSize.isEmpty())
        return;
    if (const auto moved = AnnotationGeometry::movedEntry(m_entries.at(index), m_pictureSize, imageArea(), dx, dy)) {
        m_entries[index] = *moved;
        refreshScene();
    }
}

// ----- saving and the gallery -----

void ObjectDetectionPage::saveAnnotatedImage()
{
    if (m_body->currentIndex() != 1 || m_entries.isEmpty())
        return;
    const QImage image = m_area->render(saveRatio);
    if (image.isNull())
        return;
    const QString folder = SavedRecognitions::folder();
    const Clock *clock = &Clock::current();
    auto job = [image, entries = m_entries, folder, clock] { return saveRendered(image, entries, folder, clock); };
    whenFinished(QtConcurrent::run(&WorkPool::instance(), job), this, [this](const QFuture<std::optional<SavedRecognitions::Saved>> &done) {
        if (const auto failure = futureFailure(done)) {
            showSnack(QStringLiteral("保存失败: ") + describeError(failure), AccentColors::materialRed,
                      SnackBarHost::defaultDurationMs);
            return;
        }
        if (done.result())
            showSnack(QStringLiteral("已保存图片和识别数据"), AccentColors::materialGreen, 2000);
    });
}

void ObjectDetectionPage::openSavedGallery()
{
    const QString folder = SavedRecognitions::folder();
    whenFinished(QtConcurrent::run(&WorkPool::instance(), SavedRecognitions::list, folder), this,
                 [this, folder](const QFuture<QStringList> &done) {
                     const QStringList pictures = futureFailure(done) ? QStringList() : done.result();
                     if (pictures.isEmpty()) {
                         showSnack(QStringLiteral("暂无保存的识物图片"), AccentColors::materialOrange,
                                   SnackBarHost::defaultDurationMs);
                         return;
                     }
                     auto *gallery = new SavedGalleryDialog(pictures, folder, window());
                     gallery->open();
                 });
}

void ObjectDetectionPage::showSnack(const QString &text, const QColor &color, int durationMs)
{
    SnackBarRequest request;
    request.text = text;
    request.durationMs = durationMs;
    request.background = color;
    SnackBarHost::showFor(this, std::move(request));
}

// ----- drawing -----

void ObjectDetectionPage::refresh()
{
    m_saveAction->setVisible(!m_entries.isEmpty());
    m_body->setCurrentIndex(m_imagePath.isEmpty() ? 0 : 1);
    m_area->setBusy(m_detecting);
    m_errorBanner->setVisible(m_error.has_value());
    m_errorText->setText(m_error.value_or(QString()));
    m_panel->setVisible(!m_entries.isEmpty());
    m_count->setText(QStringLiteral("共 ") + QString::number(m_entries.size()) + QStringLiteral(" 个"));
    m_placeHint->setVisible(!m_placing);
    m_cancelPlacing->setVisible(m_placing.has_value());
    refreshRows();
    refreshScene();
}

void ObjectDetectionPage::refreshScene()
{
    PictureArea::Scene scene;
    scene.entries = m_entries;
    scene.pictureSize = m_pictureSize;
    scene.selected = m_selected;
    scene.placing = m_placing.has_value();
    if (m_placing && *m_placing >= 0 && *m_placing < m_entries.size())
        scene.placingLabel = m_entries.at(*m_placing).nameCn;
    const bool anyBox = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                    [](const DetectionEntry &entry) { return entry.object.box.has_value(); });
    scene.overlay = !m_pictureSize.isEmpty() && (anyBox || m_placing.has_value());
    m_area->setScene(scene);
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
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        if (i > 0)
            m_rowsColumn->insertWidget(m_rowsColumn->count() - 1, new Divider(Qt::Horizontal, m_rows));
        auto *row = new DetectionResultRow(m_entries.at(i), i, m_placing == i, m_rows);
        const QString query = DetectionText::rowQuery(m_entries.at(i));
        connect(row, &DetectionResultRow::searchRequested, this, [this, query] { goToWordSearch(query); });
        connect(row, &DetectionResultRow::editRequested, this, [this, i] { editAnnotation(i); });
        connect(row, &DetectionResultRow::deleteRequested, this, [this, i] { deleteAnnotation(i); });
        connect(row, &DetectionResultRow::placeToggled, this, [this, i] { togglePlacing(i); });
        m_rowsColumn->insertWidget(m_rowsColumn->count() - 1, row);
    }
}
