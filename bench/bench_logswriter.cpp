// Cost of one application-log write, with the list held at its bound throughout.
#include "settings/LogsWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <cstdio>

static void run(const char* label, int writes) {
    LogsWriter::savedLogs.clear();
    const QString message = QStringLiteral("Retrieving param:currentServer, value:42");
    int largest = 0;
    int smallestAfterCut = writes;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < writes; ++i) {
        LogsWriter::write(message);
        const int size = int(LogsWriter::savedLogs.size());
        largest = qMax(largest, size);
        if (i >= LogsWriter::maxEntries)
            smallestAfterCut = qMin(smallestAfterCut, size);
    }
    const double ns = double(timer.nsecsElapsed()) / writes;
    // A cut that dropped too much would make writes look cheap; the sizes show it did not.
    std::printf("%-34s %d writes: %.3f us/write, list between %d and %d entries\n", label, writes,
                ns / 1000.0, smallestAfterCut, largest);
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int writes = 1000000;
    // The echo to the debug output is part of every write; send it nowhere for the figure.
    std::freopen("/dev/null", "w", stderr);
    run("with debug echo (to /dev/null)", writes);
    QLoggingCategory::setFilterRules("tarn.log.info=false");
    run("with debug echo filtered out", writes);
    return 0;
}
