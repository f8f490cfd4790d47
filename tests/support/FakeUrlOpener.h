#pragma once

#include "services/UrlOpener.h"

#include <QList>
#include <QUrl>

// Records every address it is asked to open; answers `result`.
class FakeUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return result;
    }

    QList<QUrl> opened;
    bool result = true;
};
