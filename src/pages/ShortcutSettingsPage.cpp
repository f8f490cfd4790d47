/*
 * Lists one ShortcutRow for each entry of StudyActions::all(), under an explanatory box, with a
 * reset-all button in the app bar. Clicking a row runs capture, which opens the key-capture
 * dialog, offers a swap when the key is taken, and stores the result through StudyShortcuts.
 * Resets for a single row and for all rows also go through StudyShortcuts. The page never updates
 * a row directly; it refreshes all rows whenever StudyShortcuts emits changed.
 */
#include "pages/ShortcutSettingsPage.h"

#include "pages/shortcuts/ShortcutRow.h"
#include "utils/FutureWatch.h"
#include "widgets/AppBar.h"
#include "widgets/Dialogs.h"
#include "widgets/Labels.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/SnackBar.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Builds the explanatory box at the top of the list. Its second label uses the placeholder-text
// role so it appears dimmer than the first.
QWidget *infoBox(QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("shortcutInfoBox"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(createSizedLabel(QStringLiteral("点击任意一行动作，然后按下你想用的键即可换绑。"), 13,
                                       QFont::Normal, box, true));
    auto *more = createSizedLabel(
        QStringLiteral("如果新按键已被别的动作占用，会提示你与它互换，不会两个动作共用一个键。"
                       "按 Esc 可取消本次设置。"),
        12, QFont::Normal, box, true);
    more->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(more);
    return box;
}

} // namespace

ShortcutSettingsPage::ShortcutSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shortcutSettingsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new AppBar(title(), this);
    auto *resetAll = new QPushButton(QStringLiteral("恢复默认"), bar);
    resetAll->setObjectName(QStringLiteral("resetAllButton"));
    resetAll->setFlat(true);
    connect(resetAll, &QPushButton::clicked, this, &ShortcutSettingsPage::confirmResetAll);
    bar->addTrailingWidget(resetAll);
    column->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shortcutList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(infoBox(list));
    rows->addSpacing(8);
    auto *section = createSizedLabel(QStringLiteral("学习页"), 13, QFont::DemiBold, list, true);
    section->setForegroundRole(QPalette::PlaceholderText);
    rows->addWidget(section);
    for (StudyAction action : StudyActions::all()) {
        auto *row = new ShortcutRow(action, list);
        connect(row, &ShortcutRow::clicked, this, [this, action] { capture(action); });
        // A row's reset is not awaited. detachLogged takes the future with StudyShortcuts as its
        // context and logs a failure under the given prefix; the row itself changes only when
        // changed arrives.
        connect(row, &ShortcutRow::resetRequested, this, [](StudyAction which) {
            detachLogged(StudyShortcuts::instance().resetOne(which), &StudyShortcuts::instance(),
                         "Resetting a study key failed:");
        });
        rows->addWidget(row);
        m_rows.append(row);
    }
    rows->addStretch(1);
    scroll->setWidget(new MaxWidthContent(list, QMargins(16, 16, 16, 24)));
    column->addWidget(scroll, 1);
    // The last row can be scrolled clear of a snack.
    SnackBarHost::makeRoomIn(scroll);

    // Every change to the bindings, whether from capture, a row reset or reset-all, comes back
    // through this one connection.
    connect(&StudyShortcuts::instance(), &StudyShortcuts::changed, this, &ShortcutSettingsPage::refreshRows);
}

QString ShortcutSettingsPage::title()
{
    return QStringLiteral("键盘快捷键");
}

// Asks every row to reread its binding; the rows hold the displayed state and the page holds none.
void ShortcutSettingsPage::refreshRows()
{
    for (ShortcutRow *row : std::as_const(m_rows))
        row->refresh();
}

// Opens the key-capture dialog for the action. Modifier-only keys are refused inside the dialog
// through isModifierOnly. The chosen key is stored, and a key owned by another action leads to a
// swap after confirmation.
void ShortcutSettingsPage::capture(StudyAction action)
{
    StudyShortcuts &shortcuts = StudyShortcuts::instance();
    const LogicalKey oldKey = shortcuts.keyFor(action);
    const QString label = StudyActions::label(action);
    KeyCaptureRequest request;
    request.title = QStringLiteral("设置「") + label + QStringLiteral("」的按键");
    request.prompt = QStringLiteral("请按下你想使用的按键");
    request.cancelHint = QStringLiteral("按 Esc 取消");
    request.refusedHint = QStringLiteral("Ctrl / Shift / Alt 不能单独作为快捷键");
    request.refusedAlone = &StudyShortcuts::isModifierOnly;

    // The dialogs return only after the learner answers, and the page can be deleted in the
    // meantime. The QPointer becomes null in that case, so it is checked after each dialog.
    const QPointer<ShortcutSettingsPage> self(this);
    const std::optional<LogicalKey> newKey = Dialogs::captureKey(this, request);
    // Nothing is stored and no snack appears when the dialog is cancelled, the page is gone, or
    // the key chosen is the one already bound.
    if (!newKey || !self || *newKey == oldKey)
        return;

    // Swap example: action A is on key X and B is on key Y. When A picks Y, conflictFor returns B,
    // B is given X, and then A is given Y.
    const std::optional<StudyAction> other = shortcuts.conflictFor(action, *newKey);
    if (other) {
        const QString otherLabel = StudyActions::label(*other);
        ConfirmRequest question;
        question.title = QStringLiteral("按键已被占用");
        question.message = StudyShortcuts::keyBadge(*newKey) + QStringLiteral(" 目前是「") + otherLabel
            + QStringLiteral("」的快捷键。\n要和它互换吗？");
        question.cancelText = QStringLiteral("取消");
        question.confirmText = QStringLiteral("互换");
        if (!Dialogs::confirm(this, question) || !self)
            return;
        // The other action receives the old key before this action is given the new one; neither
        // write is awaited.
        detachLogged(shortcuts.setBinding(*other, oldKey), &shortcuts, "Storing a study key failed:");
    }
    detachLogged(shortcuts.setBinding(action, *newKey), &shortcuts, "Storing a study key failed:");

    // The snack names both actions after a swap, and otherwise names the action and its new key
    // badge.
    if (other) {
        SnackBarHost::showFor(this,
                              QStringLiteral("「") + label + QStringLiteral("」与「") + StudyActions::label(*other)
                                  + QStringLiteral("」的按键已互换"));
    } else {
        SnackBarHost::showFor(
            this, QStringLiteral("「") + label + QStringLiteral("」已改为 ") + StudyShortcuts::keyBadge(*newKey));
    }
}

// Resets all bindings only after confirmation. The snack is shown when the reset future finishes,
// with the page as context, and the callback ignores the future it receives.
void ShortcutSettingsPage::confirmResetAll()
{
    ConfirmRequest question;
    question.title = QStringLiteral("恢复默认快捷键");
    question.message = QStringLiteral("将把所有动作的按键恢复成默认设置，确定吗？");
    question.cancelText = QStringLiteral("取消");
    question.confirmText = QStringLiteral("恢复默认");
    if (!Dialogs::confirm(this, question))
        return;
    whenFinished(StudyShortcuts::instance().resetAll(), this,
                 [this](QFuture<void>) { SnackBarHost::showFor(this, QStringLiteral("已恢复默认快捷键")); });
}
