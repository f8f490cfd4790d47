#pragma once

#include "models/Battle.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QRandomGenerator;

// The word battle's rules: the two modes, the questions drawn from the word
// store, the cleaned definitions and the outcome against the simulated
// opponent. Every draw takes the generator it was given, so a seed fixes a
// whole battle. One per battle page; a QObject so that a question draw still
// under way stops when it goes.
class BattleService : public QObject
{
    Q_OBJECT
public:
    // Options of a question.
    static constexpr int optionCount = 4;
    // The opponent knows the answer with this chance.
    static constexpr double opponentAccuracy = 0.65;

    // Draws with `random`, which must outlive the service.
    explicit BattleService(QRandomGenerator &random, QObject *parent = nullptr);

    static int questionCount(BattleMode mode);
    // Seconds per question.
    static int timeLimit(BattleMode mode);
    static QString modeLabel(BattleMode mode);

    // The ten nicknames the opponent is given.
    static const QStringList &opponentNames();
    QString getRandomOpponentName();

    // Questions over the words of the store, none with fewer than 4 words.
    // Reads the ids alone, draws from them, and then reads only the text and
    // definition of the drawn rows. A database failure fails the future.
    QFuture<QList<BattleQuestion>> generateQuestions(BattleMode mode);

    // The Chinese of a definition: CJK ideographs, full-width punctuation,
    // the apostrophe and single spaces; the text itself when none is left.
    static QString cleanDefinition(const QString &definition);

    // Points for one question: 10 plus up to 5 for speed (halves rounded
    // away from zero) when right, 0 otherwise.
    static int points(bool correct, double seconds, int limitSeconds);

    // The outcome of a played battle. `answers` holds the chosen option per
    // question (none for a time-out), `times` the seconds used; a missing
    // entry counts as no answer and the full time.
    BattleResult generateResult(BattleMode mode, const QList<std::optional<int>> &answers, const QList<double> &times,
                                const QList<BattleQuestion> &questions, const QString &opponentName);

private:
    QRandomGenerator *m_random;
};
