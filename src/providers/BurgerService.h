#pragma once

#include "models/Burger.h"

#include <QFuture>
#include <QObject>

// Root state holder of the burger mascot: the current burger, the learned-word
// count it was last given and the one-layer-per-300-words rule. Every change
// is written through to "burger_state" and then announced with changed().
// Created with the default burger, a count of 0 and its loading flag set;
// loads nothing until loadState().
class BurgerService : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWordsPerLayer = 300;

    explicit BurgerService(QObject *parent = nullptr);

    const BurgerState &state() const { return m_state; }
    int learnedCount() const { return m_learnedCount; }
    bool isLoading() const { return m_isLoading; }

    // Stores the learned-word count and reads the saved burger. An absent or
    // empty stored value keeps the current burger; a damaged one gives the
    // default burger (the damaged text stays until the next write).
    QFuture<void> loadState(int learnedCount);

    // Adds an earned layer; does nothing while no layer is owed.
    QFuture<void> addFilling(FillingType type);
    // Adds a layer whatever was earned (the profile's test button).
    QFuture<void> addFillingOverride(FillingType type);
    // Each saves and notifies even when the style is already the current one.
    QFuture<void> setBunStyle(BunStyle style);
    QFuture<void> setEyeStyle(EyeStyle style);
    QFuture<void> setNoseStyle(NoseStyle style);
    QFuture<void> setMouthStyle(MouthStyle style);

    int unlockedLayerCount() const;
    bool hasUnclaimedLayer() const;
    // Earned layers minus owned ones; negative after manual additions.
    int pendingUnlocks() const;
    // Words still to learn before the next layer is earned; never below 0.
    int wordsUntilNextLayer() const;

signals:
    void changed();

private:
    int earnedLayers() const { return m_learnedCount / kWordsPerLayer; }
    QFuture<void> replaceState(const BurgerState &next);
    void saveState();

    BurgerState m_state;
    int m_learnedCount = 0;
    bool m_isLoading = true;
};
