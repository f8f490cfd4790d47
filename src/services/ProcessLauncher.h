#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Starts a child process that outlives the app: the self-update's script.
// Tests pass a recording fake.
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;

    // Empty when this system can run `program`; otherwise why not, for the user.
    virtual QString unavailableReason(const QString &program) const = 0;
    // Starts `program` with `arguments` and the app's environment plus
    // `environment`, detached. False with `error` set when it did not start.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QMap<QString, QString> &environment, QString *error) = 0;
};

// The real launcher. The update script needs the Windows command interpreter,
// so on other systems it reports that it cannot run it.
class DetachedProcessLauncher : public ProcessLauncher
{
public:
    QString unavailableReason(const QString &program) const override;
    bool startDetached(const QString &program, const QStringList &arguments, const QMap<QString, QString> &environment,
                       QString *error) override;

    // The process-wide launcher.
    static DetachedProcessLauncher &instance();
};
