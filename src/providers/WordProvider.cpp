#include "providers/WordProvider.h"

#include "services/Preferences.h"

#include <QFuture>

WordProvider::WordProvider(QObject *parent)
    : QObject(parent)
{
}

QFuture<void> WordProvider::initStats()
{
    applyStats(m_learnedCount);
    return QtFuture::makeReadyFuture();
}

void WordProvider::applyStats(int learned)
{
    m_learnedCount = learned;
    if (Preferences::isOpen()) {
        const auto &prefs = Preferences::instance();
        m_testCorrectCount = prefs.get(PrefKeys::statsCorrectCount);
        m_testTotalCount = prefs.get(PrefKeys::statsTotalCount);
    }
    emit changed();
}
