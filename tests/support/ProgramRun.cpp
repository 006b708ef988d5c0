/*
 * Runs one program in an adjusted copy of the test's environment and blocks until it ends, then
 * collects its status and output. What shapes the child is set before the start; the caller's
 * started hook runs between the start and the wait.
 */
#include "ProgramRun.h"

#include <QProcess>
#include <gtest/gtest.h>

ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                      const ProgramStart& start) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : start.unset)
        environment.remove(name);
    // Inserting after the removals means that a name in both lists ends up set.
    for (const auto& [name, value] : start.set)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    if (!start.folder.empty())
        process.setWorkingDirectory(QString::fromStdString(start.folder));
    if (start.inChild)
        process.setChildProcessModifier(start.inChild);
    process.start(program, arguments);
    // Taken before the process may end: the id of an ended one is 0.
    const qint64 processId = process.processId();
    if (start.started && process.waitForStarted() && processId > 0)
        start.started(processId);
    ProgramRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not end";
        return run;
    }
    // After a crash the exit code means nothing, so status keeps its -1, while the output written
    // so far is still collected.
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}
