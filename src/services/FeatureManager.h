#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <memory>

// The features the learner has hidden from the feature grid, kept as a set in
// the preference "hidden_features" (members in the order they were added; ids
// that no feature has stay in it and change nothing).
class FeatureManager
{
public:
    FeatureManager() = default;
    virtual ~FeatureManager() = default;
    FeatureManager(const FeatureManager &) = delete;
    FeatureManager &operator=(const FeatureManager &) = delete;

    static FeatureManager &instance();
    // Installs the process-wide manager (tests install one that fails).
    static void setInstance(std::unique_ptr<FeatureManager> manager);

    // The hidden ids, each once. Fails when the preference store is not open.
    virtual QFuture<QStringList> hiddenFeatures();
    // Adds `id` to the set or takes it out, and writes the set back.
    virtual QFuture<void> setHidden(const QString &id, bool hidden);
};
