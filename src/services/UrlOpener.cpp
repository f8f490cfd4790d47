/*
 * Routes opening through a process-wide pointer: the installed opener if set, else the desktop
 * singleton, which rejects invalid or schemeless addresses itself.
 */
#include "services/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
UrlOpener *s_current = nullptr;
} // namespace

UrlOpener &UrlOpener::current()
{
    return s_current ? *s_current : DesktopUrlOpener::instance();
}

void UrlOpener::setCurrent(UrlOpener *opener)
{
    s_current = opener;
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

DesktopUrlOpener &DesktopUrlOpener::instance()
{
    static DesktopUrlOpener opener;
    return opener;
}
