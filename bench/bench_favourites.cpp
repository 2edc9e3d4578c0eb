// Cost of the favourite marks for a large server list: creating the records (each one learns
// its mark), a second copy of the list whose records the model drops as duplicates, and
// destroying everything at exit. A tenth of the servers start out marked in the file.
#include "servers/FavouritesStore.h"
#include "servers/ServerModel.h"
#include "servers/VpnServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

namespace {
VpnServer* record(int id) {
    // No address: the bench is about the marks, not about latency rounds.
    return new VpnServer(id, QString(), QString("City %1").arg(id), QString(), {"openvpn"}, false,
                         "de");
}

void run(int count) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    {
        QSettings file(FavouritesStore::fileName, QSettings::IniFormat);
        for (int id = 0; id < count; id += 10)
            file.setValue(QString("%1/%2").arg(FavouritesStore::group).arg(id), true);
    }

    QElapsedTimer timer;
    timer.start();
    auto* model = new ServerModel;
    for (int id = 0; id < count; ++id)
        model->addServer(record(id));
    QCoreApplication::processEvents();
    const double created = timer.nsecsElapsed() / 1e6;

    timer.restart();
    for (int id = 0; id < count; ++id) {
        VpnServer* duplicate = record(id);
        if (!model->addServer(duplicate))
            delete duplicate;
    }
    QCoreApplication::processEvents();
    const double duplicates = timer.nsecsElapsed() / 1e6;

    int marked = 0;
    for (const VpnServer* server : model->servers())
        marked += server->isFavourite();

    timer.restart();
    delete model;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double destroyed = timer.nsecsElapsed() / 1e6;

    std::printf("%5d records: create %9.1f ms, duplicates %9.1f ms, destroy %9.1f ms, "
                "total %9.1f ms (%d marked)\n",
                count, created, duplicates, destroyed, created + duplicates + destroyed, marked);
    std::fflush(stdout);
    QDir::setCurrent(QDir::tempPath());
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Every mark read or written is logged, with an echo to the debug output; send it nowhere.
    std::freopen("/dev/null", "w", stderr);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {2000, 8000};
    for (int count : counts)
        if (count > 0)
            run(count);
    return 0;
}
