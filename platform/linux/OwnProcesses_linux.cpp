/*
 * Finds and ends processes of this user that run a named program by reading /proc.
 * ownProcessesNamed keeps numeric entries other than this process whose comm matches the name's
 * first 15 bytes, whose real and effective user ids equal this process's effective uid, and whose
 * first argument ends in the name. endOwnProcess sends SIGTERM, polls every 20 ms for the grace
 * period, then sends SIGKILL and waits up to 2 s more.
 */
#include "platform/OwnProcesses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
QByteArray readProcFile(qint64 pid, const char* name) {
    QFile file(QString("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The real and effective user of the process, from its status file.
bool ownedByUs(qint64 pid) {
    const QByteArray status = readProcFile(pid, "status");
    const int at = status.indexOf("\nUid:");
    if (at < 0)
        return false;
    // The Uid line lists real, effective, saved and filesystem ids; the text after the 5-character
    // prefix up to the newline is simplified and split, so "\t1000\t1000\t1000\t1000" gives four
    // fields.
    const QList<QByteArray> ids =
        status.mid(at + 5, status.indexOf('\n', at + 1) - at - 5).simplified().split(' ');
    const QByteArray us = QByteArray::number(uint(::geteuid()));
    return ids.size() >= 2 && ids.at(0) == us && ids.at(1) == us;
}

// Gone, or a zombie that only waits for its parent.
bool ended(qint64 pid) {
    const QByteArray stat = readProcFile(pid, "stat");
    // The name in stat is in parentheses and may hold any byte, so the state letter is read two
    // bytes after the last ')': "42 (a) b) Z" gives Z. An unreadable file counts as ended.
    const int close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) == "Z";
}

bool waitEnded(qint64 pid, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!ended(pid)) {
        if (timer.elapsed() >= ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}
} // namespace

namespace Platform {
QList<OwnProcess> ownProcessesNamed(const QString& program) {
    QList<OwnProcess> found;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == ::getpid())
            continue;
        // comm is cut at 15 characters; the command line is checked too.
        if (readProcFile(pid, "comm").trimmed() != QFile::encodeName(program).left(15) ||
            !ownedByUs(pid))
            continue;
        const QList<QByteArray> raw = readProcFile(pid, "cmdline").split('\0');
        OwnProcess process;
        process.pid = pid;
        for (const QByteArray& argument : raw)
            process.arguments << QFile::decodeName(argument);
        // The command line ends in NUL, which leaves empty trailing parts; a process with no
        // command line has no arguments left and is skipped.
        while (!process.arguments.isEmpty() && process.arguments.last().isEmpty())
            process.arguments.removeLast();
        if (process.arguments.isEmpty() || process.arguments.first().section('/', -1) != program)
            continue;
        found << process;
    }
    return found;
}

bool endOwnProcess(qint64 pid, int graceMs) {
    if (pid <= 0 || ended(pid))
        return true;
    // When the signal cannot be sent, the answer is whether the process has already ended.
    if (::kill(pid_t(pid), SIGTERM) != 0)
        return ended(pid);
    if (waitEnded(pid, graceMs))
        return true;
    ::kill(pid_t(pid), SIGKILL);
    // False when the process is still alive after the kill.
    return waitEnded(pid, 2000);
}
} // namespace Platform
