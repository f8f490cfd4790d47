#pragma once

#include "services/ProcessLauncher.h"

#include <QList>

// Records every start instead of running anything.
class FakeProcessLauncher : public ProcessLauncher
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QMap<QString, QString> environment;
    };

    QString unavailableReason(const QString &) const override { return reason; }
    bool startDetached(const QString &program, const QStringList &arguments, const QMap<QString, QString> &environment,
                       QString *error) override
    {
        starts.append({program, arguments, environment});
        if (!startError.isEmpty() && error)
            *error = startError;
        return startError.isEmpty();
    }

    QList<Start> starts;
    // Non-empty: the system cannot run the program, for this reason.
    QString reason;
    // Non-empty: starting fails with this text.
    QString startError;
};
