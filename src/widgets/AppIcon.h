#pragma once

#include <QIcon>
#include <QList>

// The app's icon for windows, the taskbar and the task switcher: the logo as
// a rounded square, drawn ahead of time in each size a desktop asks for
// (tools/icons) and compiled in as resources.
class AppIcon
{
public:
    // The pixel sizes shipped, smallest first.
    static QList<int> sizes();
    static QIcon icon();
    // Makes icon() the icon of the application and of every window it opens.
    static void install();
};
