#include "providers/AuthProvider.h"

#include "core/Clock.h"
#include "core/Preferences.h"

#include <QFuture>

AuthProvider::AuthProvider(const SavedSignIn &saved, QObject *parent)
    : QObject(parent)
{
    if (!saved.token || saved.token->isEmpty())
        return;
    m_token = saved.token;
    m_username = saved.username;
    m_phone = saved.phone;
    m_nickname = saved.nickname;
    m_avatarUrl = saved.avatarUrl;
    m_userId = saved.userId;
    m_lastActiveTime = saved.lastActive;
}

QFuture<void> AuthProvider::onAppResumed()
{
    const QDateTime now = Clock::current().now().toLocalTime();
    m_lastActiveTime = now;
    if (Preferences::isOpen())
        Preferences::instance().set(PrefKeys::lastActiveTime, now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    return QtFuture::makeReadyFuture();
}
