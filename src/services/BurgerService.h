#pragma once

#include <QFuture>
#include <QObject>

// Root state holder of the burger mascot. Created with the default burger, a
// learned-word count of 0 and its loading flag set; loads nothing at creation.
class BurgerService : public QObject
{
    Q_OBJECT
public:
    explicit BurgerService(QObject *parent = nullptr);

    int learnedCount() const { return m_learnedCount; }
    bool isLoading() const { return m_isLoading; }

    // Stores the learned-word count and reads the saved burger.
    QFuture<void> loadState(int learnedCount);

signals:
    void changed();

private:
    int m_learnedCount = 0;
    bool m_isLoading = true;
};
