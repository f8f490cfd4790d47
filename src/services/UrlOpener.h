#pragma once

class QUrl;

// Opens an address outside the app (the system browser). Tests pass a
// recording fake.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // False when nothing could open it.
    virtual bool open(const QUrl &url) = 0;
};

// Opens through the desktop's handler for the address's scheme.
class DesktopUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override;

    static DesktopUrlOpener &instance();
};
