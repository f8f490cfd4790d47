/*
 * Gives BurgerUnlockFlow a filling choice step and a layer drop step whose futures stay pending
 * until the test settles them. Each call appends a record of its arguments and a started promise,
 * so the test reads what was asked and answers the newest call with choose, close or endDrop.
 */
#pragma once

#include "providers/profile/BurgerUnlockFlow.h"

#include <QPromise>

#include <memory>

// Selector and drop scene stand-ins: every call is recorded and waits until
// the test answers it.
struct ScriptedBurgerSteps
{
    struct Choice
    {
        QList<FillingType> owned;
        std::shared_ptr<QPromise<std::optional<FillingType>>> answer;
    };
    struct Drop
    {
        FillingType type;
        int layerNo;
        std::shared_ptr<QPromise<void>> done;
    };

    QList<Choice> choices;
    QList<Drop> drops;

    BurgerUnlockFlow::Steps steps()
    {
        // Both lambdas capture this, so this struct must outlive whatever runs the returned steps.
        return {
            [this](const QList<FillingType> &owned) {
                auto promise = std::make_shared<QPromise<std::optional<FillingType>>>();
                // Started at once, so the future reads as running until the test finishes it.
                promise->start();
                choices.append({owned, promise});
                return promise->future();
            },
            [this](FillingType type, int layerNo) {
                auto promise = std::make_shared<QPromise<void>>();
                promise->start();
                drops.append({type, layerNo, promise});
                return promise->future();
            },
        };
    }

    void choose(FillingType type)
    {
        // Answers only the newest choice and needs at least one recorded.
        choices.last().answer->addResult(std::optional<FillingType>(type));
        choices.last().answer->finish();
    }
    void close()
    {
        // An empty optional answers with no filling chosen.
        choices.last().answer->addResult(std::optional<FillingType>());
        choices.last().answer->finish();
    }
    void endDrop() { drops.last().done->finish(); }
};
