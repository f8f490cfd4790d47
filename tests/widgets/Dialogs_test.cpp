/*
 * Tests the Dialogs facade and its providers. While alive, FakeDialogProvider is the provider in
 * use; it hands out queued answers per kind in call order, records each request, and restores the
 * previous provider when destroyed. With none installed, Dialogs falls back to a
 * WidgetDialogProvider. The other tests drive AppDialog directly, check how name filters are
 * formatted, delete a window under an open dialog, check the dimming scrim over the parent window,
 * and check that Qt's own file picker shows Chinese type names and dates under a Chinese locale
 * and translation.
 */
#include "core/QtTranslations.h"
#include "support/TestEnv.h"
#include "support/ui/FakeDialogProvider.h"
#include "widgets/Dialogs.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

TEST(Dialogs, FakeAnswersInOrderAndRecordsRequests)
{
    FakeDialogProvider fake;
    // Answers are queued per kind and used in call order: true then false for confirm, and a name
    // then a cancel (nullopt) for input.
    fake.answerConfirm(true);
    fake.answerConfirm(false);
    fake.answerInput(QStringLiteral("我的单词本"));
    fake.answerInput(std::nullopt);
    fake.answerOpenFile(QStringLiteral("/tmp/cat.png"));

    QWidget page;
    EXPECT_TRUE(Dialogs::confirm(&page, {QStringLiteral("删除"), QStringLiteral("确定删除？")}));
    // The empty braces leave the message empty.
    EXPECT_FALSE(Dialogs::confirm(&page, {QStringLiteral("退出"), {}}));
    EXPECT_EQ(Dialogs::input(&page, {QStringLiteral("名字")}), std::optional<QString>(QStringLiteral("我的单词本")));
    EXPECT_EQ(Dialogs::input(&page, {QStringLiteral("名字")}), std::nullopt);
    EXPECT_EQ(
        Dialogs::openFile(&page, {QStringLiteral("选择图片"), {{QStringLiteral("图片"), {QStringLiteral("png")}}}, {}}),
        QStringLiteral("/tmp/cat.png"));
    Dialogs::message(&page, {QStringLiteral("提示"), QStringLiteral("完成")});

    ASSERT_EQ(fake.confirmRequests.size(), 2);
    EXPECT_EQ(fake.confirmRequests.at(0).message, QStringLiteral("确定删除？"));
    EXPECT_EQ(fake.openFileRequests.at(0).filters.at(0).label, QStringLiteral("图片"));
    ASSERT_EQ(fake.messages.size(), 1);
    EXPECT_EQ(fake.messages.at(0).message, QStringLiteral("完成"));
    // Zero unanswered and zero pending together mean every request found an answer and every
    // queued answer was used.
    EXPECT_EQ(fake.unanswered(), 0);
    EXPECT_EQ(fake.pendingAnswers(), 0);
}

TEST(Dialogs, UnansweredRequestsCancelAndAreCounted)
{
    FakeDialogProvider fake;
    // With nothing queued, each request gets its cancel result (false, nullopt or an empty path)
    // and is counted as unanswered.
    EXPECT_FALSE(Dialogs::confirm(nullptr, {QStringLiteral("?")}));
    EXPECT_EQ(Dialogs::input(nullptr, {QStringLiteral("?")}), std::nullopt);
    EXPECT_TRUE(Dialogs::openFile(nullptr, {}).isEmpty());
    EXPECT_EQ(fake.unanswered(), 3);
}

TEST(Dialogs, FakeRestoresThePreviousProvider)
{
    // Requires that no earlier test left a provider installed.
    EXPECT_EQ(Dialogs::installedProvider(), nullptr);
    {
        FakeDialogProvider outer;
        {
            FakeDialogProvider inner;
            // The innermost live fake is the one in use.
            EXPECT_EQ(&Dialogs::provider(), &inner);
        }
        EXPECT_EQ(&Dialogs::provider(), &outer);
    }
    EXPECT_EQ(Dialogs::installedProvider(), nullptr);
    // With none installed, provider() still returns the real widget-based provider.
    EXPECT_NE(dynamic_cast<WidgetDialogProvider *>(&Dialogs::provider()), nullptr);
}

TEST(Dialogs, NameFiltersJoinLabelledExtensionLists)
{
    const QList<FileFilter> filters{
        {QStringLiteral("图片"), {QStringLiteral("png"), QStringLiteral(".jpg"), QStringLiteral(" jpeg ")}},
        {QStringLiteral("空的"), {}},
        {QStringLiteral("全部文件"), {QStringLiteral("*")}},
    };
    // Extensions lose a leading dot and surrounding spaces before becoming "*.ext", "*" is kept as
    // it is, a filter with no extensions is dropped, and the entries are joined by ";;"; for
    // example, "png", ".jpg" and " jpeg " become "*.png *.jpg *.jpeg".
    EXPECT_EQ(Dialogs::nameFilters(filters), QStringLiteral("图片 (*.png *.jpg *.jpeg);;全部文件 (*)"));
    EXPECT_TRUE(Dialogs::nameFilters({}).isEmpty());
}

TEST(Dialogs, ConfirmDialogAcceptsOnConfirmAndRejectsOnCancel)
{
    ConfirmRequest request{QStringLiteral("清空生词本"), QStringLiteral("此操作不可撤销"), QStringLiteral("清空")};
    request.destructive = true;
    auto dialog = AppDialog::forConfirm(nullptr, request);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("清空生词本"));
    auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("dialogConfirmButton"));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->text(), QStringLiteral("清空"));
    // A destructive request marks its confirm button through a "variant" property.
    EXPECT_EQ(confirm->property("variant").toString(), QStringLiteral("destructive"));
    // QDialog::open returns at once, unlike exec, so the test can click the buttons of the dialog
    // while it is showing.
    dialog->open();
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    auto second = AppDialog::forConfirm(nullptr, request);
    second->open();
    QTest::mouseClick(second->findChild<QPushButton *>(QStringLiteral("dialogCancelButton")), Qt::LeftButton);
    EXPECT_EQ(second->result(), QDialog::Rejected);
}

TEST(Dialogs, InputDialogReturnsTheTypedText)
{
    InputRequest request{QStringLiteral("重命名"), {}, QStringLiteral("旧名")};
    request.password = true;
    auto dialog = AppDialog::forInput(nullptr, request);
    QLineEdit *field = dialog->textField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("旧名"));
    // password = true switches the field to password echo.
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    dialog->open();
    field->clear();
    QTest::keyClicks(field, QStringLiteral("new name"));
    // Return in the field accepts the dialog.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(field->text(), QStringLiteral("new name"));
}

TEST(Dialogs, WindowClosedUnderAnOpenDialogCountsAsCancelled)
{
    WidgetDialogProvider dialogs;
    // Three rounds, one per dialog kind, each with a fresh window that is deleted while its dialog
    // runs.
    for (int i = 0; i < 3; ++i) {
        auto *window = new QWidget;
        auto *page = new QWidget(window);
        window->show();
        // The window goes away while the dialog's own event loop runs.
        QTimer::singleShot(0, qApp, [window = QPointer<QWidget>(window)] { delete window.data(); });
        // Each call must come back with its cancel result (false, nullopt, or a plain return for a
        // message) once its window is gone.
        switch (i) {
        case 0:
            EXPECT_FALSE(dialogs.confirm(page, {QStringLiteral("删除"), {}}));
            break;
        case 1:
            EXPECT_EQ(dialogs.input(page, {QStringLiteral("重命名"), {}, QStringLiteral("旧名")}), std::nullopt);
            break;
        default:
            dialogs.message(page, {QStringLiteral("提示"), QStringLiteral("完成")});
            break;
        }
    }
}

// While a dialog is open the window under it is dimmed, as under a sheet; the
// dimming goes with the dialog.
TEST(Dialogs, AnOpenDialogDimsItsWindow)
{
    QWidget window;
    window.resize(700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ConfirmRequest request;
    request.title = QStringLiteral("这一轮背完了");
    request.rows = {{QStringLiteral("单词"), QStringLiteral("3 个")}};
    std::unique_ptr<AppDialog> dialog = AppDialog::forConfirm(&window, request);
    // The scrim is looked up afresh on each call, because it is created on open and removed with
    // the dialog.
    const auto scrim = [&window] { return window.findChild<QWidget *>(QStringLiteral("dialogScrim")); };
    EXPECT_EQ(scrim(), nullptr);
    dialog->open();
    ASSERT_NE(scrim(), nullptr);
    EXPECT_TRUE(scrim()->isVisible());
    // The scrim covers the whole window.
    EXPECT_EQ(scrim()->geometry(), window.rect());
    // The summary rows sit in a block of their own.
    EXPECT_NE(dialog->findChild<QWidget *>(QStringLiteral("dialogRows")), nullptr);
    dialog->reject();
    // The scrim goes away through a deferred delete, so pending deferred deletions are run before
    // checking that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scrim(), nullptr);
}

// Qt's own picker ("拍照识物" → "选择图片" where the platform has none) shows
// its folders and files in Chinese: "文件夹", "png 文件", and dates the Chinese way.
TEST(Dialogs, TheFilePickerListsTypesAndDatesInChinese)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("照片")));
    QFile picture(QDir(folder.path()).filePath(QStringLiteral("cat.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("png");
    picture.close();
    // As the app's start sets them: Chinese formats and Qt's Chinese texts.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    // A shared_ptr holding null still runs its deleter at the end of the scope, so the previous
    // default locale comes back even when an assertion returns early.
    const std::shared_ptr<void> restore(nullptr, [before](void *) { QLocale::setDefault(before); });
    QObject owner;
    ASSERT_NE(QtTranslations::installChinese(&owner), nullptr);

    const std::unique_ptr<QFileDialog> picker(Dialogs::createFilePicker(
        nullptr, {QStringLiteral("选择图片"), {{QStringLiteral("图片"), {QStringLiteral("png")}}}, folder.path()}));
    // The widget-based picker exposes its proxy model, whose source is the QFileSystemModel that
    // supplies the rows.
    auto *list = picker->proxyModel();
    ASSERT_NE(list, nullptr);
    auto *files = qobject_cast<QFileSystemModel *>(list->sourceModel());
    ASSERT_NE(files, nullptr);
    const QModelIndex root = list->mapFromSource(files->index(folder.path()));
    // QFileSystemModel reads the folder in the background, so the test waits until both the folder
    // and the picture appear.
    ASSERT_TRUE(waitUntil([&] { return list->rowCount(root) == 2; }));

    QStringList types;
    for (int row = 0; row < 2; ++row) {
        const QString name = list->index(row, 0, root).data().toString();
        // Column 2 holds the type text and column 3 the modification date.
        types << name + QLatin1Char(':') + list->index(row, 2, root).data().toString();
        const QDateTime modified = QFileInfo(QDir(folder.path()).filePath(name)).lastModified();
        const QString date = list->index(row, 3, root).data().toString();
        EXPECT_EQ(date, QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat))
            << name.toStdString();
        // Ensures the C locale's short English month name does not appear in the date.
        EXPECT_FALSE(date.contains(QLocale::c().monthName(modified.date().month(), QLocale::ShortFormat)))
            << date.toStdString();
    }
    // After sorting, "cat.png" comes before "照片", because Latin letters precede CJK code points.
    types.sort();
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[1], QStringLiteral("照片:文件夹"));
    // A picture is named by the system's file types in Chinese ("PNG 图像"), else "png 文件".
    EXPECT_TRUE(types[0] == u"cat.png:PNG 图像" || types[0] == u"cat.png:png 文件") << types[0].toStdString();
}
