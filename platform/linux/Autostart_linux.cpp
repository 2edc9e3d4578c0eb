/*
 * Makes the program start at logon on Linux through an XDG autostart desktop entry.
 * createAutostart gathers the user's writable config folder and the system folders. XdgAutostart
 * writes its entry in the user's folder, naming the file after the application name in lower case
 * with hyphens for spaces. Each operation answers by reading back the entry that wins: the first
 * folder holding a file of that name decides, searching the user's folder first. That entry starts
 * at logon unless it says Hidden=true or X-GNOME-Autostart-enabled=false.
 */
#include "platform/Autostart.h"

#include "platform/linux/XdgAutostart.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace Platform {
namespace {
// The escapes of a desktop entry's string values.
QString escapedValue(const QString& text) {
    // Only a leading space becomes "\s", because readEntry trims values and would drop it. For
    // example, " a b" is written as "\sa b".
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '\\')
            result += QLatin1String("\\\\");
        else if (c == '\n')
            result += QLatin1String("\\n");
        else if (c == '\t')
            result += QLatin1String("\\t");
        else if (c == '\r')
            result += QLatin1String("\\r");
        else if (c == ' ' && i == 0)
            result += QLatin1String("\\s");
        else
            result += c;
    }
    return result;
}

// Reverses escapedValue. A backslash at the very end is kept as it is. An unknown escape yields
// the character itself, so two backslashes read back as one.
QString unescapedValue(const QString& text) {
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != '\\' || i + 1 == text.size()) {
            result += text.at(i);
            continue;
        }
        const QChar next = text.at(++i);
        if (next == 's')
            result += ' ';
        else if (next == 'n')
            result += '\n';
        else if (next == 't')
            result += '\t';
        else if (next == 'r')
            result += '\r';
        else
            result += next;
    }
    return result;
}

// The keys of the [Desktop Entry] group.
QHash<QString, QString> readEntry(const QString& path) {
    // A file that cannot be opened gives an empty hash.
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    bool inEntryGroup = false;
    QString line;
    while (stream.readLineInto(&line)) {
        // A group header switches whether the following keys count, so keys in any other group are
        // ignored.
        if (line.startsWith('[')) {
            inEntryGroup = line.trimmed() == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int equals = line.indexOf('=');
        if (!inEntryGroup || line.startsWith('#') || equals < 0)
            continue;
        // A later duplicate key replaces an earlier one. The value is trimmed before unescaping,
        // so an escaped leading space survives.
        keys.insert(line.left(equals).trimmed(), unescapedValue(line.mid(equals + 1).trimmed()));
    }
    return keys;
}

// A missing key passes both tests, so an empty or unreadable entry counts as starting at logon.
bool startsAtLogon(const QHash<QString, QString>& entry) {
    return entry.value("Hidden") != QLatin1String("true") &&
           entry.value("X-GNOME-Autostart-enabled") != QLatin1String("false");
}

// An empty argument is quoted so that it still counts as an argument.
bool needsQuotes(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (argument.isEmpty())
        return true;
    for (const QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    return false;
}
} // namespace

XdgAutostart::XdgAutostart(const QString& applicationName, const QString& executablePath,
                           const QString& userConfigDir, const QStringList& systemConfigDirs)
    : m_applicationName(applicationName)
    , m_executablePath(executablePath)
    , m_userConfigDir(userConfigDir)
    , m_systemConfigDirs(systemConfigDirs) {}

QString XdgAutostart::entryFile() const {
    return m_userConfigDir + "/autostart/" +
           m_applicationName.toLower().simplified().replace(' ', '-') + ".desktop";
}

// There are two layers of escaping: first quoting for the Exec command line, then desktop-entry
// string escapes. A '$' in the path becomes "\$" inside quotes, and is then written to the file as
// "\\$". "/opt/My App/tarn" becomes "\"/opt/My App/tarn\"".
QString XdgAutostart::execValue(const QString& program) {
    QString argument;
    if (needsQuotes(program)) {
        argument = '"';
        for (const QChar c : program) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                argument += '\\';
            argument += c;
        }
        argument += '"';
    } else {
        argument = program;
    }
    // A lone "%" would start a field code.
    return escapedValue(argument.replace('%', QLatin1String("%%")));
}

bool XdgAutostart::query() {
    if (m_applicationName.isEmpty())
        return false;
    // Only the file name is kept, so the same name can be looked up in every folder.
    const QString name = QFileInfo(entryFile()).fileName();
    for (const QString& dir : QStringList{m_userConfigDir} + m_systemConfigDirs) {
        const QString path = dir + "/autostart/" + name;
        // The first existing file decides, so a user entry shadows a system entry with the same
        // name.
        if (QFileInfo::exists(path))
            return startsAtLogon(readEntry(path));
    }
    return false;
}

bool XdgAutostart::writeEntry(const QString& extraLines) {
    // The autostart folder may not exist yet.
    QDir().mkpath(QFileInfo(entryFile()).path());
    // QSaveFile replaces the entry only at commit, so a failed write leaves the earlier entry as
    // it was.
    QSaveFile file(entryFile());
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "cannot open output file" << file.fileName();
        return false;
    }
    // extraLines must end each of its lines with a newline.
    const QString text =
        "[Desktop Entry]\nType=Application\nName=" + escapedValue(m_applicationName) + '\n' +
        extraLines;
    file.write(text.toUtf8());
    return file.commit();
}

bool XdgAutostart::create() {
    if (m_applicationName.isEmpty() || m_executablePath.isEmpty())
        return false;
    // Path sets the executable's folder as the working directory. The result of writeEntry is not
    // used, because the closing query reads back what actually holds.
    writeEntry("Exec=" + execValue(m_executablePath) +
               "\nPath=" + escapedValue(QFileInfo(m_executablePath).path()) +
               "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    return query();
}

bool XdgAutostart::remove() {
    if (m_applicationName.isEmpty())
        return false;
    // The result is not used; the query that follows tells whether any entry still enables logon
    // start.
    QFile::remove(entryFile());
    // An entry in a system folder can only be overruled by a hidden one of the user's.
    if (query())
        writeEntry("Hidden=true\n");
    return query();
}

std::unique_ptr<Autostart> createAutostart() {
    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QStringList systemDirs =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // standardLocations also lists the user's folder; removing it stops that folder being searched
    // a second time as a system folder.
    systemDirs.removeAll(userDir);
    return std::make_unique<XdgAutostart>(QCoreApplication::applicationName(),
                                          QCoreApplication::applicationFilePath(), userDir,
                                          systemDirs);
}
} // namespace Platform
