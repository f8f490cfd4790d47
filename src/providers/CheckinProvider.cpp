#include "providers/CheckinProvider.h"

#include <QFuture>

CheckinProvider::CheckinProvider(QObject *parent)
    : QObject(parent)
{
}

QFuture<void> CheckinProvider::init()
{
    m_initialized = true;
    return QtFuture::makeReadyFuture();
}
