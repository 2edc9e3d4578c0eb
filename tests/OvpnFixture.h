/*
 * Drives a bash fixture script that builds and removes a live OpenVPN server; every call runs that
 * script with a subcommand and returns its standard output. up() reads the script's KEY=VALUE
 * lines into m_values, and down() and value() use the result, so up() must come before them. The
 * "NS" key marks a running fixture and tells down() which namespace to remove. profile() and
 * answer() pass the fixture's own temporary folder, so each instance works in a folder of its own.
 */
#pragma once

// A real OpenVPN server in a network namespace of its own, made and removed by the test.
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class OvpnFixture {
public:
    OvpnFixture()
        : m_script(QFINDTESTDATA("fixtures/openvpn/ovpn-fixture.sh")) {}
    ~OvpnFixture() { down(); }

    // Empty when the machine can run the fixture, else why not.
    QString unavailableReason() const {
        // The script's "check" subcommand takes up to 60 s, and standard output and error are
        // joined so the reason shows whichever stream the script wrote it to.
        QProcess check;
        check.start("bash", {m_script, "check"});
        check.waitForFinished(60000);
        if (check.exitCode() == 0)
            return QString();
        return QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError())
            .trimmed();
    }

    bool up() {
        // Each line is split at its first '=', so "NS=x" stores NS → "x" and "A=b=c" stores A →
        // "b=c"; lines with no '=' or a leading '=' are skipped, and a repeated key keeps its last
        // value.
        const QString out = run({"up", m_dir.path()});
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
            const int equals = line.indexOf('=');
            if (equals > 0)
                m_values.insert(line.left(equals), line.mid(equals + 1));
        }
        return m_values.contains("NS");
    }

    void down() {
        // down() runs only after an up() that reported NS, so the destructor runs no script after
        // a failed up(); clearing makes a second call do nothing.
        if (m_values.contains("NS"))
            run({"down", m_values.value("NS")});
        m_values.clear();
    }

    QString value(const QString& key) const { return m_values.value(key); }
    QString profile(const QString& proto, const QString& mode = "inline") {
        return run({"profile", m_dir.path(), proto, mode});
    }
    QByteArray answer(const QString& proto, const QString& mode = "inline") {
        return run({"answer", m_dir.path(), proto, mode}).toUtf8();
    }
    QString dir() const { return m_dir.path(); }

private:
    QString run(const QStringList& arguments) {
        QProcess process;
        process.start("bash", QStringList{m_script} + arguments);
        process.waitForFinished(60000);
        // A failing subcommand is only logged, and whatever it printed is still returned, so
        // callers must judge an empty or partial result themselves.
        if (process.exitCode() != 0)
            qWarning().noquote() << "fixture" << arguments.first()
                                 << "failed:" << process.readAllStandardError();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString m_script;
    // The destructor body calls down() before members are destroyed, so this folder still exists
    // while the script tears down.
    QTemporaryDir m_dir;
    QMap<QString, QString> m_values;
};
