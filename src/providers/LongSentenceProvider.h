#pragma once

#include "data/LongSentenceRepository.h"
#include "models/LongSentence.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Root state holder of the saved long sentences. Starts with an empty list,
// not loading; loads nothing at creation.
//
// Marking changes only the two flags of the row, so the review time and count
// that the sync stored since the last load stay; the order is fixed: stored,
// then the item replaced in place, then changed(), then the sync trigger.
// Adding and deleting make no sync call. A failed write leaves the list as it
// was and fails the returned future.
class LongSentenceProvider : public QObject
{
    Q_OBJECT
public:
    explicit LongSentenceProvider(QObject *parent = nullptr);

    const QList<LongSentence> &sentences() const { return m_sentences; }
    bool isLoading() const { return m_isLoading; }
    // The text of the last failed load; empty after a successful one.
    QString loadError() const { return m_loadError; }

    int totalCount() const { return int(m_sentences.size()); }
    // Remembered and not mastered.
    int rememberedCount() const;
    int masteredCount() const;

    // Reads the whole list again. isLoading is cleared on every path; a
    // failure keeps the list, sets loadError and fails the future.
    QFuture<void> loadAll();
    // Stores a new sentence created now, then reloads the list. Fails when
    // the insert fails (nothing reloaded); a failed reload only shows as
    // loadError.
    QFuture<void> addSentence(const QString &sentence, const QString &translation,
                              const std::optional<QString> &context = std::nullopt,
                              const std::optional<QString> &source = std::nullopt);
    QFuture<void> markAsRemembered(const LongSentence &sentence);
    // Mastered and remembered.
    QFuture<void> markAsMastered(const LongSentence &sentence);
    // Back to remembered as it was; only the mastered flag drops.
    QFuture<void> unmarkMastered(const LongSentence &sentence);
    QFuture<void> deleteSentence(qint64 id);

signals:
    void changed();

private:
    QFuture<void> storeFlags(const LongSentence &copy);

    LongSentenceRepository m_repository;
    QList<LongSentence> m_sentences;
    bool m_isLoading = false;
    QString m_loadError;
};
