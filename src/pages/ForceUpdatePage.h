#pragma once

#include "services/UpdateCheckResult.h"

#include <QWidget>

// The page the backend's demanded update opens over everything: it cannot be
// left. For now it tells why and shows the new version and its notes; the
// download and installation come with the self-update.
class ForceUpdatePage : public QWidget
{
    Q_OBJECT
public:
    explicit ForceUpdatePage(const UpdateCheckResult &result, QWidget *parent = nullptr);

    const UpdateCheckResult &result() const { return m_result; }

    // The server's message, or the built-in one naming the versions.
    static QString messageFor(const UpdateCheckResult &result);

private:
    UpdateCheckResult m_result;
};
