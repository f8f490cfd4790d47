#pragma once

#include "theme/AppTheme.h"

#include <QSize>
#include <QString>

#include <ostream>
#include <string>

// The window sizes the learner uses, each in both themes, for tests that
// look at a page in every one of them.
struct WindowLook
{
    QSize size;
    Brightness brightness;
};

// "720x520Light" …, a test name's last part.
inline std::string windowLookName(const WindowLook &look)
{
    return QStringLiteral("%1x%2%3")
        .arg(look.size.width())
        .arg(look.size.height())
        .arg(look.brightness == Brightness::Dark ? QStringLiteral("Dark") : QStringLiteral("Light"))
        .toStdString();
}

inline void PrintTo(const WindowLook &look, std::ostream *out)
{
    *out << windowLookName(look);
}

inline const WindowLook windowLooks[] = {
    {QSize(720, 520), Brightness::Light}, {QSize(720, 520), Brightness::Dark},    {QSize(1280, 800), Brightness::Light},
    {QSize(1280, 800), Brightness::Dark}, {QSize(1600, 1000), Brightness::Light}, {QSize(1600, 1000), Brightness::Dark},
};
