#pragma once

#include <QFuture>
#include <QObject>

// Root state holder of word study. For now it holds the counters that the
// home screen and the mascot read; the study operations come with the study page.
class WordProvider : public QObject
{
    Q_OBJECT
public:
    explicit WordProvider(QObject *parent = nullptr);

    int learnedCount() const { return m_learnedCount; }
    int testTotalCount() const { return m_testTotalCount; }
    int testCorrectCount() const { return m_testCorrectCount; }

    // Loads the learned-word count and the test counters; each run overwrites
    // them with the stored values.
    QFuture<void> initStats();

signals:
    void changed();

private:
    void applyStats(int learned);

    int m_learnedCount = 0;
    int m_testTotalCount = 0;
    int m_testCorrectCount = 0;
};
