#pragma once

// What every fuzz target shares: a quiet Qt, a private home and runtime folder like the tests',
// and a check that turns a broken property into a crash libFuzzer keeps.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            FuzzSupport::fail(#condition, __FILE__, __LINE__, detail);                             \
    } while (false)

namespace FuzzSupport {

[[noreturn]] inline void fail(const char* condition, const char* file, int line,
                              const QString& detail) {
    std::fprintf(stderr, "%s:%d: broken: %s\n%s\n", file, line, condition,
                 qPrintable(detail.left(2000)));
    std::abort();
}

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// Reads an input front to back, so that seed files can be written by hand: past the end every
// byte reads as 0 and every piece as empty.
class Input {
public:
    Input(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size) {}

    size_t remaining() const { return m_size - m_at; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t u32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(byte()) << (8 * i);
        return value;
    }
    QByteArray take(size_t length) {
        const size_t n = qMin(length, remaining());
        const QByteArray piece(reinterpret_cast<const char*>(m_data + m_at), int(n));
        m_at += n;
        return piece;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// libFuzzer runs millions of inputs: the log lines of the code under test would drown its output.
inline void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

// The home, configuration and runtime folders of the process, made fresh in the temporary
// folder as tests/run-isolated.sh does for the tests; nothing reaches the real user's files.
inline void privateFolders() {
    QByteArray base = qgetenv("TMPDIR");
    if (base.isEmpty())
        base = "/tmp";
    QByteArray dir = base + "/tarn-fuzz.XXXXXX";
    if (!mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    for (const char* sub : {"/home", "/config", "/runtime"})
        QDir().mkpath(QString::fromLocal8Bit(dir + sub));
    QFile::setPermissions(QString::fromLocal8Bit(dir + "/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", dir + "/home");
    qputenv("XDG_CONFIG_HOME", dir + "/config");
    qputenv("XDG_RUNTIME_DIR", dir + "/runtime");
    qputenv("TARN_RUNTIME_DIR", dir + "/runtime/tarn-vpn");
    qputenv("TARN_API_URL", "https://127.0.0.1:9/");
}

// For code that keeps files in the working directory: moves into the private home, first making
// the corpus folders and the path flags on libFuzzer's command line absolute, which it reads
// only after LLVMFuzzerInitialize.
inline void enterPrivateHome(int* argc, char*** argv) {
    static std::vector<QByteArray> rewritten;
    rewritten.reserve(size_t(*argc));
    for (int i = 1; i < *argc; ++i) {
        QByteArray arg = (*argv)[i];
        int valueAt = 0;
        if (arg.startsWith('-')) {
            valueAt = arg.indexOf('=') + 1;
            static const QList<QByteArray> pathFlags{
                "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-features_dir=",
                "-merge_control_file="};
            bool isPath = false;
            for (const QByteArray& flag : pathFlags)
                isPath |= arg.startsWith(flag);
            if (!isPath)
                continue;
        }
        const QByteArray path = arg.mid(valueAt);
        if (path.isEmpty() || path.startsWith('/'))
            continue;
        QByteArray absolute =
            QDir::current().absoluteFilePath(QString::fromLocal8Bit(path)).toLocal8Bit();
        if (path.endsWith('/'))
            absolute += '/';
        rewritten.push_back(arg.left(valueAt) + absolute);
        (*argv)[i] = rewritten.back().data();
    }
    QDir::setCurrent(qEnvironmentVariable("HOME"));
}

// The application object a target needs, made once per process.
template <typename App = QCoreApplication> void start() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qInstallMessageHandler(quietMessages);
    privateFolders();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<App> app(new App(argc, argv));
}

} // namespace FuzzSupport
