// Server records, the list model and its favourites view, selection and the favourites file.
#include "ScriptedEchoSource.h"
#include "servers/FavouritesStore.h"
#include "servers/IsDefaultFilterModel.h"
#include "servers/Ping.h"
#include "servers/PingService.h"
#include "servers/ServerModel.h"
#include "servers/ServersController.h"
#include "servers/VpnServer.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"

#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>

namespace {
// The id feeds the city and icon, so rows can be told apart: id 7 gives "City 7" and "icon7". The
// caller owns the result until a model takes it.
VpnServer* makeServer(int id, bool isDefault = false, const QString& ip = "127.0.0.1") {
    return new VpnServer(id, ip, QString("City %1").arg(id), QString("icon%1").arg(id), {"openvpn"},
                         isDefault, "de");
}

// Takes the text after the first " => " of the newest saved log line and drops its last two
// characters. There must be at least one saved line.
QString lastLog() {
    return LogsWriter::savedLogs.last().section(" => ", 1).chopped(2);
}

// A missing file reads as empty.
QByteArray favouritesFileText() {
    QFile file(FavouritesStore::fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// qFatal ends the whole run, since later checks would be comparing against a file that was never
// written.
void writeFavouritesFile(const QByteArray& text) {
    QFile file(FavouritesStore::fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write the favourites file");
}

// Marks changed in one pass are written together once the event loop turns.
bool settled(FavouritesStore* store) {
    // Polls for up to 10000 ms while processing events, which gives the batched write its turn.
    // Returns false if writes are still pending.
    return QTest::qWaitFor([store] { return !store->hasPendingWrites(); }, 10000);
}
} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT

    ScriptedEchoSource echoes;

    // Position of the first outstanding echo to that address, or -1 if none. The list mixes echoes
    // of all servers, so the position is looked up rather than assumed.
    int indexOf(const QHostAddress& address) const {
        for (int i = 0; i < echoes.outstanding.size(); ++i)
            if (echoes.outstanding.at(i).address == address)
                return i;
        return -1;
    }

private Q_SLOTS:
    void initTestCase() {
        QCoreApplication::setOrganizationName("Tarn VPN");
        QCoreApplication::setApplicationName("Tarn VPN");
        // No real echoes: the rounds here are scripted.
        PingService::setEchoSource(&echoes);
    }

    void init() {
        if (qEnvironmentVariableIsSet("TARN_CATALOGUE_CHILD"))
            return; // a child run must leave its marks exactly as it made them
        // Whatever an earlier case left pending goes to the old file before it is removed.
        FavouritesStore::instance()->flush();
        QFile::remove(FavouritesStore::fileName);
        // Clears currentServer and other settings, so selection tests start with nothing stored.
        QSettings().clear();
        LogsWriter::savedLogs.clear();
    }

    // Roles 0 to 6 are read by number. 0 is the id, 2 the city, 5 the favourite mark used by
    // setData elsewhere, and 6 the ping object. Role 7, row 1 of a one-row model, and row -1 all
    // give invalid values.
    void rolesAndSetData() {
        ServerModel model;
        QVERIFY(model.addServer(makeServer(7, true)));
        const QModelIndex row = model.index(0);
        QCOMPARE(model.roleNames().value(0), QByteArray("id"));
        QCOMPARE(model.roleNames().value(6), QByteArray("ping"));
        QCOMPARE(model.data(row, 0).toInt(), 7);
        QCOMPARE(model.data(row, 1).toString(), QString("127.0.0.1"));
        QCOMPARE(model.data(row, 2).toString(), QString("City 7"));
        QCOMPARE(model.data(row, 3).toString(), QString("icon7"));
        QCOMPARE(model.data(row, 4).toBool(), true);
        QVERIFY(model.data(row, 6).value<Ping*>());
        QVERIFY(!model.data(model.index(1), 0).isValid());
        QVERIFY(!model.data(model.index(-1), 0).isValid());
        QVERIFY(!model.data(row, 7).isValid());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setData(row, "Berlin", 2));
        QCOMPARE(model.servers().first()->city(), QString("Berlin"));
        QVERIFY(model.setData(row, 123, 6)); // the latency role changes nothing
        // Both setData calls emit dataChanged. The latency call carries only role 6.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().at(2).value<QVector<int>>(), QVector<int>{6});
        // setData on a row that does not exist returns false.
        QVERIFY(!model.setData(model.index(5), 1, 0));
    }

    // A record whose id is already present is refused, and serverAdded fires once in total.
    void duplicatesAreDropped() {
        ServerModel model;
        QSignalSpy added(&model, &ServerModel::serverAdded);
        QVERIFY(model.addServer(makeServer(1)));
        VpnServer* duplicate = makeServer(1);
        QVERIFY(!model.addServer(duplicate));
        QCOMPARE(duplicate->parent(), nullptr); // not taken: the caller discards it
        delete duplicate;
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(added.count(), 1);
    }

    void favouritesView() {
        ServerModel model;
        for (int id = 1; id <= 3; ++id)
            model.addServer(makeServer(id));
        IsDefaultFilterModel* favourites = model.filterModel();
        QCOMPARE(favourites->rowCount(), 0);
        // Role 5 marks a favourite, and the filter model shows only marked rows. Row 1 holds id 2.
        model.setData(model.index(1), true, 5);
        QCOMPARE(favourites->rowCount(), 1);
        QCOMPARE(favourites->index(0, 0).data(0).toInt(), 2);
        model.setData(model.index(1), false, 5);
        QCOMPARE(favourites->rowCount(), 0);
    }

    void latencyRoundUpdatesItsRowOnly() {
        ServerModel model;
        model.addServer(makeServer(1));
        model.addServer(makeServer(2, false, "127.0.0.2"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Both records started a round when created; answer the second server's echoes.
        // Echoes of one server go out one after the other: answer each as it appears.
        for (int echo = 0; echo < 4; ++echo) {
            int index = -1;
            // The next echo appears only after the previous one has been answered, so each is
            // waited for.
            QTRY_VERIFY((index = indexOf(QHostAddress("127.0.0.2"))) >= 0);
            echoes.answer(index, 10);
        }
        // Four echoes of 10 give one dataChanged, for row 1 only, with an average of 10.
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(2).value<QVector<int>>(), QVector<int>{6});
        QCOMPARE(model.servers().at(1)->pingService()->pingData()->average(), 10);
    }

    void recordReactions() {
        // A bare record with no address. Setting an address starts its ping service, and clearing
        // it stops the service.
        VpnServer server(nullptr);
        server.setIsDefault(true); // a recommended server counts as a favourite
        QVERIFY(server.isFavourite());
        server.setIp("127.0.0.9");
        QCOMPARE(server.pingService()->address(), QHostAddress("127.0.0.9"));
        QVERIFY(server.pingService()->running());
        server.setIp(QString());
        QVERIFY(!server.pingService()->running());
        QSignalSpy ways(&server, &VpnServer::waysChanged);
        server.setWays({"a", "b"});
        // The same list a second time emits no signal.
        server.setWays({"a", "b"});
        QCOMPARE(ways.count(), 1);
    }

    void selection_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<int>("selected");
        QTest::newRow("stored id present") << 3 << true << 3;
        QTest::newRow("unknown id: the recommended one") << 99 << true << 2;
        QTest::newRow("nothing stored: the recommended one") << -1 << true << 2;
        QTest::newRow("no recommendation: the first") << 99 << false << 1;
    }

    void selection() {
        QFETCH(int, stored);
        QFETCH(bool, withDefault);
        QFETCH(int, selected);
        ServersController controller;
        for (int id = 1; id <= 3; ++id)
            controller.serverModel()->addServer(makeServer(id, withDefault && id == 2));
        QSignalSpy changed(&controller, &ServersController::selectedServerChanged);
        controller.selectServer(stored);
        QCOMPARE(controller.selectedServer()->id(), selected);
        QCOMPARE(changed.count(), 1);
        // Each selection logs and stores the id that was actually chosen, not the one requested.
        QCOMPARE(lastLog(), QString("Setting param:currentServer, value:%1").arg(selected));
        QCOMPARE(QSettings().value("currentServer").toInt(), selected);

        // Selecting it again stores again but announces nothing.
        controller.selectServer(selected);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(lastLog(), QString("Setting param:currentServer, value:%1").arg(selected));
    }

    void selectionBeforeTheList() {
        // No servers have been added yet, so nothing can be chosen.
        ServersController controller;
        controller.selectServer(3);
        QVERIFY(!controller.selectedServer());
        // A failed selection stores nothing.
        QVERIFY(!QSettings().contains("currentServer"));
    }

    void favouritesFile() {
        // A file as earlier runs left it, with an entry for every record they had.
        writeFavouritesFile("[favouriteServers]\n12=true\n31=false\n");
        ServerModel model;
        for (int id : {12, 31, 40})
            model.addServer(makeServer(id));
        // Id 40 has no entry in the file, and its lookup logs value 0.
        QCOMPARE(lastLog(), QString("Retrieving config param:40, value:0"));
        QVERIFY(model.servers().at(0)->isFavourite());
        QVERIFY(!model.servers().at(1)->isFavourite());
        QVERIFY(!model.servers().at(2)->isFavourite());
        QCOMPARE(model.filterModel()->rowCount(), 1);

        model.setData(model.index(2), true, 5);
        // The change is logged at once, even though the file write waits for the event loop.
        QCOMPARE(lastLog(), QString("Setting config param:40, value:1"));
        model.setData(model.index(0), false, 5);
        QVERIFY(settled(FavouritesStore::instance()));
        // Afterwards the file holds an entry for every record, with 12 cleared and 40 added.
        QCOMPARE(favouritesFileText(),
                 QByteArray("[favouriteServers]\n12=false\n31=false\n40=true\n"));

        // The next run starts with a store of its own that has only the file to go by.
        FavouritesStore nextRun;
        QVERIFY(!nextRun.isFavourite(12));
        QVERIFY(!nextRun.isFavourite(31));
        QVERIFY(nextRun.isFavourite(40));
        QVERIFY(!nextRun.isFavourite(77));
    }

    void writesAreBatched() {
        FavouritesStore* store = FavouritesStore::instance();
        int writes = store->fileWrites();
        {
            ServerModel model;
            for (int id = 1; id <= 50; ++id)
                model.addServer(makeServer(id));
            QCOMPARE(store->fileWrites(), writes); // reading the marks writes nothing

            model.setData(model.index(0), true, 5);
            QVERIFY(settled(store));
            QCOMPARE(store->fileWrites(), ++writes);
            QVERIFY(favouritesFileText().contains("\n1=true\n"));

            for (int row = 0; row < 50; row += 2)
                model.setData(model.index(row), row > 0, 5); // 1 cleared, 3, 5, ... marked
            QVERIFY(settled(store));
            QCOMPARE(store->fileWrites(), ++writes);

            // Marking what is already marked, or clearing what never was, changes nothing.
            store->setFavourite(3, true);
            store->setFavourite(2, false);
            store->setFavourite(1000, false);
            QVERIFY(settled(store));
            QCOMPARE(store->fileWrites(), writes);
        }
        // Records going away at exit have nothing left to write.
        QCoreApplication::processEvents();
        QCOMPARE(store->fileWrites(), writes);
        // A fresh store reads only the file, so these checks show what a later run would see.
        FavouritesStore nextRun;
        QVERIFY(!nextRun.isFavourite(1));
        QVERIFY(!nextRun.isFavourite(2));
        QVERIFY(nextRun.isFavourite(3));
        QVERIFY(nextRun.isFavourite(49));
    }

    void droppedDuplicatesLeaveTheFileAlone() {
        FavouritesStore* store = FavouritesStore::instance();
        ServerModel model;
        for (int id = 1; id <= 20; ++id)
            model.addServer(makeServer(id));
        model.setData(model.index(4), true, 5);
        QVERIFY(settled(store));
        const QByteArray before = favouritesFileText();
        const int writes = store->fileWrites();

        // A second list: every record comes again and the model drops each one.
        model.setData(model.index(6), true, 5); // a change still waiting to be written
        for (int id = 1; id <= 20; ++id) {
            VpnServer* duplicate = makeServer(id);
            // A newly made record asks the store, so ids 5 and 7 already read as favourites. For
            // id 7 this includes the mark that has not been written yet.
            QCOMPARE(duplicate->isFavourite(), id == 5 || id == 7);
            QVERIFY(!model.addServer(duplicate));
            delete duplicate;
        }
        QVERIFY(settled(store));
        QCOMPARE(store->fileWrites(), writes + 1); // the one change, nothing for duplicates
        // The only difference from before is the line for 7, placed after 5.
        QCOMPARE(favouritesFileText(), QByteArray(before).replace("5=true\n", "5=true\n7=true\n"));
        QVERIFY(model.servers().at(4)->isFavourite());
        QVERIFY(model.servers().at(6)->isFavourite());
    }

    void marksOutliveTheRun_data() {
        QTest::addColumn<QString>("ending");
        // Killed after its mark was written: nothing is left to lose.
        QTest::newRow("killed") << "killed";
        // Quits before the event loop ever turned: the mark goes out on the way out.
        QTest::newRow("quits at once") << "quits";
    }

    void marksOutliveTheRun() {
        QFETCH(QString, ending);
        // In the child run, id 44 is marked. The "killed" child waits for the write, then kills
        // itself with SIGKILL. The "quits" child returns while the write is still pending.
        if (qEnvironmentVariableIsSet("TARN_CATALOGUE_CHILD")) {
            ServerModel model;
            model.addServer(makeServer(44));
            model.setData(model.index(0), true, 5);
            if (qEnvironmentVariable("TARN_CATALOGUE_CHILD") == "killed") {
                QVERIFY(settled(FavouritesStore::instance()));
                // Flushes the child's output so far before the kill.
                std::fflush(stdout);
                ::raise(SIGKILL);
            }
            QVERIFY(FavouritesStore::instance()->hasPendingWrites());
            return;
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARN_CATALOGUE_CHILD", ending);
        child.setProcessEnvironment(env);
        // Reruns this binary on this test and data row only, with the child variable set. init()
        // then leaves the file alone.
        child.start(QCoreApplication::applicationFilePath(),
                    {QString("marksOutliveTheRun:%1").arg(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(30000));
        if (ending == "killed") {
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            // On failure, the child's output is shown.
            QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
        }
        // A new model here must see id 44 as a favourite, whichever way the child ended.
        ServerModel model;
        model.addServer(makeServer(44));
        QVERIFY(model.servers().first()->isFavourite());
    }

    void largeAndOddLists() {
        ServerModel model;
        // Ids repeat past 1999, so 1000 of the 3000 records are duplicates and are dropped. Every
        // id divisible by 7 also gets an address that does not parse.
        for (int id = 0; id < 3000; ++id)
            model.addServer(new VpnServer(id % 2000, id % 7 ? "127.0.0.1" : "not an address",
                                          QString(), QString(), {}, false, QString()));
        QCOMPARE(model.rowCount(), 2000);
    }
};

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
