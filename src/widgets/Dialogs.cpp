/*
 * Builds and runs the app's modal dialogs. Dialogs hands each question to the installed provider,
 * or to one widget provider when none is set. The widget provider builds an AppDialog, the file
 * picker or a KeyCaptureDialog on the parent's window, runs it with exec and deletes it. AppDialog
 * stacks a title, a message, an optional field, rows or other content and a right-aligned button
 * row in one column on a surface, and dims the window under it while shown. KeyCaptureDialog reads
 * key presses itself and ends with the first nameable key that is not refused.
 */
#include "widgets/Dialogs.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/MaterialIcons.h"

#include <QDebug>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The file list of Qt's own picker with its dates written the Chinese way:
// the file system model writes them in the system's locale, which on a
// machine set to English reads "16 Dec 2026". Its type column comes
// translated (QtTranslations).
class ChineseDatesModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Column 3 of QFileSystemModel is its date-modified column.
    static constexpr int dateColumn = 3;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the shown date text changes; every other role and column, and a file with no valid
        // date, fall through to the file model's own data.
        if (role == Qt::DisplayRole && index.column() == dateColumn) {
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
                const QDateTime modified = files->lastModified(mapToSource(index));
                if (modified.isValid())
                    return QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

DialogProvider *s_provider = nullptr;
constexpr qreal kDialogScrimOpacity = 0.32;

WidgetDialogProvider &widgetProvider()
{
    static WidgetDialogProvider provider;
    return provider;
}

QWidget *windowOf(QWidget *widget)
{
    // A null widget gives a null parent, which leaves the dialog without a scrim.
    return widget ? widget->window() : nullptr;
}

// Dims the window under an open dialog, as a sheet dims the page under it.
class DialogScrim : public QWidget
{
public:
    explicit DialogScrim(QWidget *window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("dialogScrim"));
        // The scrim only paints; mouse events pass on to what lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
        // Watching the window's own events lets the scrim follow each resize and keep covering the
        // whole window.
        window->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppColors::withOpacity(AppTheme::schemeFor(this).scrim, kDialogScrimOpacity));
    }
};

} // namespace

DialogProvider &Dialogs::provider()
{
    // Falls back to the widget provider whenever none is installed, so callers never get a null
    // provider.
    return s_provider ? *s_provider : widgetProvider();
}

void Dialogs::setProvider(DialogProvider *provider)
{
    s_provider = provider;
}

DialogProvider *Dialogs::installedProvider()
{
    return s_provider;
}

QFileDialog *Dialogs::createFilePicker(QWidget *parent, const OpenFileRequest &request)
{
    auto *dialog = new QFileDialog(parent, request.title, request.directory, nameFilters(request.filters));
    // ExistingFile allows only a file that already exists, and openFile reads just the first
    // selection.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Only Qt's own picker has a list to dress; a platform's picker speaks the system's language.
    dialog->setProxyModel(new ChineseDatesModel(dialog));
    return dialog;
}

QString Dialogs::nameFilters(const QList<FileFilter> &filters)
{
    // For a filter labelled Images with {".png", " jpg ", "", "*"}, the dot and spaces are cut,
    // the empty entry dropped and the star kept bare, giving "Images (*.png *.jpg *)".
    QStringList parts;
    for (const FileFilter &filter : filters) {
        QStringList patterns;
        for (const QString &extension : filter.extensions) {
            QString ext = extension.trimmed();
            if (ext.startsWith(QLatin1Char('.')))
                ext.remove(0, 1);
            if (!ext.isEmpty())
                patterns.append(ext == u"*" ? QStringLiteral("*") : QStringLiteral("*.") + ext);
        }
        // A filter whose extensions all drop out is left out entirely rather than shown with empty
        // brackets.
        if (patterns.isEmpty())
            continue;
        parts.append(filter.label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    // Groups are joined by ";;", the separator QFileDialog splits its filter string on; no filters
    // give an empty string.
    return parts.join(QStringLiteral(";;"));
}

// Each dialog is held by a QPointer: when its window goes away while the dialog
// is open, the window deletes it, and it must not be deleted a second time.
bool WidgetDialogProvider::confirm(QWidget *parent, const ConfirmRequest &request)
{
    // release() moves ownership out of the unique_ptr; from here the QPointer notices if the
    // window deletes the dialog.
    const QPointer<AppDialog> dialog = AppDialog::forConfirm(windowOf(parent), request).release();
    // exec blocks in a nested event loop until a button calls done; its result is read before the
    // dialog is touched again.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // If the window already deleted the dialog, data() is null and the delete does nothing.
    delete dialog.data();
    return accepted;
}

std::optional<QString> WidgetDialogProvider::input(QWidget *parent, const InputRequest &request)
{
    const QPointer<AppDialog> dialog = AppDialog::forInput(windowOf(parent), request).release();
    std::optional<QString> text;
    // The text is read only when the dialog still exists after exec returns.
    if (dialog->exec() == QDialog::Accepted && dialog)
        text = dialog->textField()->text();
    delete dialog.data();
    return text;
}

void WidgetDialogProvider::message(QWidget *parent, const MessageRequest &request)
{
    const QPointer<AppDialog> dialog = AppDialog::forMessage(windowOf(parent), request).release();
    dialog->exec();
    delete dialog.data();
}

QString WidgetDialogProvider::openFile(QWidget *parent, const OpenFileRequest &request)
{
    const QPointer<QFileDialog> dialog = Dialogs::createFilePicker(windowOf(parent), request);
    QString chosen;
    // The path is taken only if the picker survived exec and has a selection; otherwise the empty
    // string means cancelled.
    if (dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    delete dialog.data();
    return chosen;
}

std::optional<LogicalKey> WidgetDialogProvider::captureKey(QWidget *parent, const KeyCaptureRequest &request)
{
    const QPointer<KeyCaptureDialog> dialog = new KeyCaptureDialog(request, windowOf(parent));
    dialog->exec();
    std::optional<LogicalKey> key;
    // capturedKey holds a key only when finish ran with one, so Escape or a deleted dialog both
    // give nothing.
    if (dialog)
        key = dialog->capturedKey();
    delete dialog.data();
    return key;
}

AppDialog::AppDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("appDialog"));
    // The window itself is clear; the rounded surface inside it is the dialog.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_surface = new QFrame(this);
    m_surface->setObjectName(QStringLiteral("dialogSurface"));
    // The surface stays between 400 and 560 pixels wide; longer text wraps, since the labels
    // word-wrap.
    m_surface->setMinimumWidth(400);
    m_surface->setMaximumWidth(560);
    outer->addWidget(m_surface);

    m_column = new QVBoxLayout(m_surface);
    m_column->setContentsMargins(28, 28, 28, 24);
    m_column->setSpacing(18);

    m_title = new QLabel(m_surface);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setWordWrap(true);
    // Title and message start hidden and show only once given non-empty text, so an unused one
    // leaves no gap in the column.
    m_title->hide();
    m_column->addWidget(m_title);

    m_message = new QLabel(m_surface);
    m_message->setObjectName(QStringLiteral("dialogMessage"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->hide();
    m_column->addWidget(m_message);

    // The leading stretch pushes every button to the right. This row is added last and stays the
    // column's last item, which addContent counts on.
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(12);
    m_buttons->addStretch(1);
    m_column->addLayout(m_buttons);
}

void AppDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A scrim is made only if none exists yet, so a repeated show does not stack two; a parentless
    // dialog gets none.
    if (!m_scrim && parentWidget())
        m_scrim = new DialogScrim(parentWidget()->window());
}

void AppDialog::hideEvent(QHideEvent *event)
{
    // Removing the scrim on hide undims the window as the dialog closes; if the window already
    // deleted it, data() is null and deleting null does nothing.
    delete m_scrim.data();
    QDialog::hideEvent(event);
}

void AppDialog::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    setWindowTitle(title);
}

void AppDialog::setTitleIcon(const QString &iconName, const QColor &color)
{
    // The first call lifts the title out of the column and puts it back at the same index inside a
    // row behind the icon; later calls only replace the pixmap.
    if (!m_titleIcon) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        const int index = m_column->indexOf(m_title);
        m_column->removeWidget(m_title);
        m_titleIcon = new QLabel(m_surface);
        m_titleIcon->setObjectName(QStringLiteral("dialogTitleIcon"));
        row->addWidget(m_titleIcon, 0, Qt::AlignVCenter);
        row->addWidget(m_title, 1);
        m_column->insertLayout(index, row);
    }
    m_titleIcon->setPixmap(MaterialIcons::pixmap(iconName, color, 24));
}

void AppDialog::setMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

QLineEdit *AppDialog::addTextField(const QString &text, const QString &placeholder, bool password)
{
    m_field = new QLineEdit(text, m_surface);
    m_field->setObjectName(QStringLiteral("dialogTextField"));
    m_field->setPlaceholderText(placeholder);
    if (password)
        m_field->setEchoMode(QLineEdit::Password);
    // Goes right after the message, hidden or not; addRows inserts at the same index, so whichever
    // of the two is called later sits above the other.
    m_column->insertWidget(m_column->indexOf(m_message) + 1, m_field);
    m_field->setFocus();
    return m_field;
}

void AppDialog::addContent(QWidget *widget)
{
    // Reparenting to the surface makes the widget part of the dialog, deleted with it.
    widget->setParent(m_surface);
    // The button row is always the column's last item.
    m_column->insertWidget(m_column->count() - 1, widget);
}

void AppDialog::addRows(const QList<QPair<QString, QString>> &rows)
{
    if (rows.isEmpty())
        return;
    // The summary sits in a block of its own, like the result cards of the pages.
    auto *block = new QFrame(m_surface);
    block->setObjectName(QStringLiteral("dialogRows"));
    auto *grid = new QGridLayout(block);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(0, 1);
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new QLabel(rows[i].first, block);
        label->setObjectName(QStringLiteral("dialogRowLabel"));
        auto *value = new QLabel(rows[i].second, block);
        value->setObjectName(QStringLiteral("dialogRowValue"));
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        grid->addWidget(label, i, 0, Qt::AlignLeft);
        grid->addWidget(value, i, 1, Qt::AlignRight);
    }
    m_column->insertWidget(m_column->indexOf(m_message) + 1, block);
}

QPushButton *AppDialog::addButton(const QString &text, QDialog::DialogCode result, const QString &variant)
{
    auto *button = new QPushButton(text, m_surface);
    button->setMinimumSize(88, 40);
    button->setCursor(Qt::PointingHandCursor);
    // "flat" draws a flat button; any other non-empty variant becomes the dynamic "variant"
    // property for the style to match; an empty one keeps the default look.
    if (variant == u"flat")
        button->setFlat(true);
    else if (!variant.isEmpty())
        button->setProperty("variant", variant);
    button->setAutoDefault(result == QDialog::Accepted);
    // Only an Accepted button is made the default, so Enter presses it.
    button->setDefault(result == QDialog::Accepted);
    button->setObjectName(result == QDialog::Accepted ? QStringLiteral("dialogConfirmButton")
                                                      : QStringLiteral("dialogCancelButton"));
    // Each button ends the dialog with its own code, which exec then returns to the provider.
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    m_buttons->addWidget(button);
    return button;
}

std::unique_ptr<AppDialog> AppDialog::forConfirm(QWidget *parent, const ConfirmRequest &request)
{
    auto dialog = std::make_unique<AppDialog>(parent);
    dialog->setTitle(request.title);
    dialog->setMessage(request.message);
    dialog->addRows(request.rows);
    dialog->addButton(request.cancelText, QDialog::Rejected, QStringLiteral("flat"));
    dialog->addButton(request.confirmText, QDialog::Accepted,
                      request.destructive ? QStringLiteral("destructive") : QString());
    return dialog;
}

std::unique_ptr<AppDialog> AppDialog::forInput(QWidget *parent, const InputRequest &request)
{
    auto dialog = std::make_unique<AppDialog>(parent);
    dialog->setTitle(request.title);
    dialog->setMessage(request.message);
    dialog->addTextField(request.text, request.placeholder, request.password);
    dialog->addButton(request.cancelText, QDialog::Rejected, QStringLiteral("flat"));
    dialog->addButton(request.confirmText, QDialog::Accepted, QString());
    return dialog;
}

std::unique_ptr<AppDialog> AppDialog::forMessage(QWidget *parent, const MessageRequest &request)
{
    auto dialog = std::make_unique<AppDialog>(parent);
    dialog->setTitle(request.title);
    if (!request.icon.isEmpty())
        dialog->setTitleIcon(request.icon, request.iconColor);
    dialog->setMessage(request.message);
    dialog->addButton(request.buttonText, QDialog::Accepted, QString());
    return dialog;
}

KeyCaptureDialog::KeyCaptureDialog(const KeyCaptureRequest &request, QWidget *parent)
    : AppDialog(parent)
    , m_request(request)
{
    setObjectName(QStringLiteral("keyCaptureDialog"));
    setTitle(request.title);
    setFocusPolicy(Qt::StrongFocus);

    const ColorScheme &scheme = AppTheme::schemeFor(parent ? parent : this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    auto *icon = new QLabel(body);
    icon->setObjectName(QStringLiteral("keyCaptureIcon"));
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("keyboard"), scheme.primary, 40));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);

    auto addLine = [&](const QString &text, const QString &name, int pixelSize, const QColor &color) {
        auto *label = new QLabel(text, body);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
        column->addWidget(label);
        return label;
    };
    addLine(request.prompt, QStringLiteral("keyCapturePrompt"), 14, scheme.onSurface);
    addLine(request.cancelHint, QStringLiteral("keyCaptureCancelHint"), 12, scheme.onSurfaceVariant);
    m_refusedHint = addLine(request.refusedHint, QStringLiteral("keyCaptureRefusedHint"), 12, scheme.error);
    // The refused hint is built with the rest and hidden, so showing it later only needs show and
    // a new size.
    m_refusedHint->hide();
    addContent(body);
}

bool KeyCaptureDialog::isRefusedHintShown() const
{
    return !m_refusedHint->isHidden();
}

void KeyCaptureDialog::showEvent(QShowEvent *event)
{
    AppDialog::showEvent(event);
    // Activating the window and taking focus makes key presses reach event() without a click
    // first.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

// Key presses are taken here, before the dialog's own handling, so that Tab
// does not move the focus and Enter or Escape do not close it unasked.
bool KeyCaptureDialog::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting ShortcutOverride stops application shortcuts from taking the key, which then
        // arrives as a KeyPress.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return AppDialog::event(event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    // Once finished, later presses, such as auto-repeat of the same key, are swallowed.
    if (m_done)
        return true;
    if (keyEvent->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return true;
    }
    const std::optional<LogicalKey> key = LogicalKeys::fromQtKey(keyEvent->key());
    // A key with no logical name is logged and ignored; the dialog keeps waiting.
    if (!key) {
        qDebug().noquote() << "key capture: no name for Qt key" << keyEvent->key() << "- still waiting";
        return true;
    }
    if (m_request.refusedAlone && m_request.refusedAlone(*key)) {
        m_refusedHint->show();
        // adjustSize grows the dialog to fit the hint line just shown.
        adjustSize();
        return true;
    }
    finish(key);
    return true;
}

void KeyCaptureDialog::finish(const std::optional<LogicalKey> &key)
{
    if (m_done)
        return;
    m_done = true;
    m_key = key;
    // m_key is set before done, so capturedKey already holds it when exec returns: Accepted with a
    // key, Rejected on Escape.
    done(key ? QDialog::Accepted : QDialog::Rejected);
}
