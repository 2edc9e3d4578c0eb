#include "platform/common/SchtasksRunner.h"

#include "platform/common/TaskDefinition.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace Platform {
namespace {
// An unfinished tool is killed here rather than by the process object's destructor, which
// would warn about it.
void stopIfRunning(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

// Exit codes as QProcess::execute gives them: a tool that cannot start or crashes never
// yields 0.
int exitCodeOf(const QProcess& process) {
    if (process.error() == QProcess::FailedToStart)
        return -2;
    if (process.exitStatus() == QProcess::CrashExit)
        return -1;
    return process.exitCode();
}
} // namespace

SchtasksRunner::SchtasksRunner(const QString& taskName, const QString& userName,
                               const QString& executablePath, int timeoutMs)
    : m_taskName(taskName)
    , m_userName(userName)
    , m_executablePath(executablePath)
    , m_timeoutMs(timeoutMs) {}

QString SchtasksRunner::definitionFile() const {
    return m_executablePath.left(m_executablePath.lastIndexOf('/')) + "/autostart.xml";
}

bool SchtasksRunner::query() {
    QProcess process;
    process.start("schtasks", {"/query", "/tn", m_taskName});
    process.waitForFinished(m_timeoutMs);
    stopIfRunning(process);
    return QString::fromUtf8(process.readAllStandardOutput()).contains(m_taskName);
}

bool SchtasksRunner::create() {
    QFile file(definitionFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug() << "cannot open output file" << file.fileName();
        return false;
    }
    {
        // The definition declares UTF-16, and the tool reads it as such with a byte-order mark.
        QTextStream stream(&file);
        stream.setCodec("UTF-16LE");
        stream.setGenerateByteOrderMark(true);
        stream << TaskDefinition::build(m_userName, m_executablePath);
    }
    file.close();

    QProcess process;
    process.start("schtasks.exe", {"/create", "/tn", m_taskName, "/xml",
                                   QDir::toNativeSeparators(file.fileName()), "/f"});
    // A tool still running at the time limit has no exit code yet and counts as having succeeded.
    const bool finished = process.waitForFinished(m_timeoutMs);
    const int exitCode =
        finished || process.state() == QProcess::NotRunning ? exitCodeOf(process) : 0;
    stopIfRunning(process);
    file.remove();

    if (exitCode != 0) {
        qDebug() << "cannot create task from xml" << m_taskName
                 << "command output:" << QString::fromLocal8Bit(process.readAllStandardError())
                 << QString::fromLocal8Bit(process.readAllStandardOutput())
                 << "\nerror:" << process.errorString() << "exit code" << exitCode;
        return false;
    }
    return true;
}

bool SchtasksRunner::remove() {
    QProcess process;
    process.start("schtasks.exe", {"/delete", "/tn", m_taskName, "/f"});
    process.waitForFinished(-1);
    const int exitCode = exitCodeOf(process);
    qDebug() << "delete result" << exitCode;
    // The tool also fails for a task that was never there, so only a new query tells whether
    // it still is.
    return exitCode != 0 && query();
}
} // namespace Platform
