#pragma once

// A shown 900 × 800 window whose only child is a navigator, as the app's main
// window holds its pages: the benches push the page they time onto it.

#include "widgets/Navigator.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

class NavigatorHost
{
public:
    NavigatorHost()
    {
        auto *column = new QVBoxLayout(&m_window);
        column->setContentsMargins(0, 0, 0, 0);
        m_navigator = new Navigator(new QWidget, &m_window);
        column->addWidget(m_navigator);
        m_window.resize(900, 800);
        m_window.show();
        QCoreApplication::processEvents();
    }

    Navigator *navigator() const { return m_navigator; }
    QWidget &window() { return m_window; }

private:
    QWidget m_window;
    Navigator *m_navigator = nullptr;
};
