#pragma once

class QUrl;

// Opens an address outside the app (the system browser). Tests pass a
// recording fake, or install one as the current opener.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // False when nothing could open it.
    virtual bool open(const QUrl &url) = 0;

    // The opener that code without one of its own uses: the desktop's
    // unless another was installed.
    static UrlOpener &current();
    // Installs `opener` (not owned); nullptr goes back to the desktop's.
    static void setCurrent(UrlOpener *opener);
};

// Opens through the desktop's handler for the address's scheme.
class DesktopUrlOpener : public UrlOpener
{
public:
    // False also for an address that is not valid, without asking the desktop.
    bool open(const QUrl &url) override;

    static DesktopUrlOpener &instance();
};
