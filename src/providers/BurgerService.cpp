/*
 * Holds the burger and the learned-word count, and derives the owed layers as the count divided by
 * 300 in whole numbers. Every mutator builds a new state with copyWith and passes it to
 * replaceState. replaceState stores the state as JSON under the burger preference before emitting
 * changed(). Every returned future is an already finished one.
 */
#include "providers/BurgerService.h"

#include "core/Preferences.h"

#include <QDebug>
#include <QFuture>

#include <algorithm>

BurgerService::BurgerService(QObject *parent)
    : QObject(parent)
{
}

QFuture<void> BurgerService::loadState(int learnedCount)
{
    // loadState emits changed() twice: once with the loading flag set, and once after the stored
    // value is read.
    m_isLoading = true;
    emit changed();
    m_learnedCount = learnedCount;
    const QString stored = Preferences::instance().get(PrefKeys::burgerState);
    if (!stored.isEmpty()) {
        try {
            m_state = BurgerState::fromJsonText(stored);
        } catch (const BurgerJsonError &e) {
            // Left in the store: the next change overwrites it.
            qWarning("Stored burger unreadable, using the default burger: %s", e.what());
            m_state = kDefaultBurger;
        }
    }
    m_isLoading = false;
    emit changed();
    return QtFuture::makeReadyFuture();
}

QFuture<void> BurgerService::addFilling(FillingType type)
{
    // With 650 learned words earnedLayers() is 2, so a third filling is refused while two exist.
    if (m_state.fillings.size() >= earnedLayers())
        return QtFuture::makeReadyFuture();
    QList<FillingType> layers = m_state.fillings;
    layers.append(type);
    // Records the count at this claim in wordsAtLastCheck; the override below leaves that field as
    // it was.
    return replaceState(m_state.copyWith({.fillings = layers, .wordsAtLastCheck = m_learnedCount}));
}

QFuture<void> BurgerService::addFillingOverride(FillingType type)
{
    QList<FillingType> layers = m_state.fillings;
    layers.append(type);
    return replaceState(m_state.copyWith({.fillings = layers}));
}

QFuture<void> BurgerService::setBunStyle(BunStyle style)
{
    return replaceState(m_state.copyWith({.bunStyle = style}));
}

QFuture<void> BurgerService::setEyeStyle(EyeStyle style)
{
    return replaceState(m_state.copyWith({.eyeStyle = style}));
}

QFuture<void> BurgerService::setNoseStyle(NoseStyle style)
{
    return replaceState(m_state.copyWith({.noseStyle = style}));
}

QFuture<void> BurgerService::setMouthStyle(MouthStyle style)
{
    return replaceState(m_state.copyWith({.mouthStyle = style}));
}

int BurgerService::unlockedLayerCount() const
{
    return static_cast<int>(m_state.fillings.size());
}

bool BurgerService::hasUnclaimedLayer() const
{
    return unlockedLayerCount() < earnedLayers();
}

int BurgerService::pendingUnlocks() const
{
    return earnedLayers() - unlockedLayerCount();
}

int BurgerService::wordsUntilNextLayer() const
{
    // Example: 2 owned layers and 650 words give 3 × 300 − 650 = 250. It counts from owned layers,
    // so with 1 owned and 650 words the result is clamped to 0.
    return std::max(0, (unlockedLayerCount() + 1) * kWordsPerLayer - m_learnedCount);
}

QFuture<void> BurgerService::replaceState(const BurgerState &next)
{
    m_state = next;
    saveState();
    emit changed();
    return QtFuture::makeReadyFuture();
}

void BurgerService::saveState()
{
    Preferences::instance().set(PrefKeys::burgerState, m_state.toJsonText());
}
