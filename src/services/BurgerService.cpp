#include "services/BurgerService.h"

#include <QFuture>

BurgerService::BurgerService(QObject *parent)
    : QObject(parent)
{
}

QFuture<void> BurgerService::loadState(int learnedCount)
{
    m_isLoading = true;
    emit changed();
    m_learnedCount = learnedCount;
    // The saved burger itself arrives with the mascot; the default stays.
    m_isLoading = false;
    emit changed();
    return QtFuture::makeReadyFuture();
}
