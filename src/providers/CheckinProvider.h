#pragma once

#include <QFuture>
#include <QObject>

// Root state holder of the daily check-in. The registry starts init() when it
// creates the holder; the check-in itself comes with the study module.
class CheckinProvider : public QObject
{
    Q_OBJECT
public:
    explicit CheckinProvider(QObject *parent = nullptr);

    QFuture<void> init();
    bool initialized() const { return m_initialized; }

signals:
    void changed();

private:
    bool m_initialized = false;
};
