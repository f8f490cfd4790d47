#pragma once

#include "support/TestEnv.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"

#include <QAbstractButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A shown, active window holding a navigator with `root` as its first page
// and a snack host, as the app's main window does.
struct NavigatorWindow
{
    explicit NavigatorWindow(QWidget *root, QSize size = {900, 760})
        : window(std::make_unique<QWidget>())
    {
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(root, window.get());
        column->addWidget(navigator);
        snacks = new SnackBarHost(window.get());
        window->resize(size);
        window->show();
        window->activateWindow();
        active = QTest::qWaitForWindowActive(window.get());
    }

    QWidget *top() const { return navigator->currentPage(); }
    // The snack on screen, or the last one waiting.
    QString snackText() const
    {
        if (snacks->isShowing())
            return snacks->currentText();
        return {};
    }

    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
    SnackBarHost *snacks = nullptr;
    bool active = false;
};
