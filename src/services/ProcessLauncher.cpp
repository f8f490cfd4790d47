/*
 * Implements the real detached launcher. On Windows every program is accepted and started with
 * QProcess::startDetached. Elsewhere each start is refused with the learner's reason before any
 * process is made.
 */
#include "services/ProcessLauncher.h"

#include <QProcess>
#include <QProcessEnvironment>

QString DetachedProcessLauncher::unavailableReason(const QString &program) const
{
#ifdef Q_OS_WIN
    Q_UNUSED(program)
    return {};
#else
    return QStringLiteral("自动安装更新只支持 Windows（本系统没有 %1）").arg(program);
#endif
}

bool DetachedProcessLauncher::startDetached(const QString &program, const QStringList &arguments,
                                            const QMap<QString, QString> &environment, QString *error)
{
    const QString reason = unavailableReason(program);
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The child's environment is the app's own, with each given pair added or replacing the
    // variable of the same name.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

DetachedProcessLauncher &DetachedProcessLauncher::instance()
{
    static DetachedProcessLauncher launcher;
    return launcher;
}
