/*
 * Produces the Task Scheduler XML for a logon task by filling a fixed one-line template. build
 * takes the executable's folder from its path, turns the program and folder into backslash paths,
 * and escapes every value for XML. It then copies the template once from start to end, putting a
 * value in place of each placeholder it meets. Nothing outside the template's own text is scanned
 * for placeholders.
 */
#include "platform/common/TaskDefinition.h"

namespace Platform::TaskDefinition {
namespace {
// The placeholders are %author, which appears three times, %program and %prdirectory. The text
// holds no other '%'. The declared UTF-16 encoding must match how the file is written to disk.
const char* const taskTemplate =
    R"(<?xml version="1.0" encoding="UTF-16"?>)"
    R"(<Task version="1.3" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">)"
    "<RegistrationInfo><Author>%author</Author></RegistrationInfo>"
    "<Triggers><LogonTrigger><Enabled>true</Enabled><UserId>%author</UserId></LogonTrigger>"
    "</Triggers>"
    R"(<Principals><Principal id="Author"><RunLevel>HighestAvailable</RunLevel>)"
    "<UserId>%author</UserId><LogonType>InteractiveToken</LogonType></Principal></Principals>"
    "<Settings><MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>"
    "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>"
    "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>"
    "<AllowHardTerminate>true</AllowHardTerminate>"
    "<StartWhenAvailable>false</StartWhenAvailable>"
    "<RunOnlyIfNetworkAvailable>false</RunOnlyIfNetworkAvailable>"
    "<IdleSettings><StopOnIdleEnd>true</StopOnIdleEnd><RestartOnIdle>false</RestartOnIdle>"
    "</IdleSettings>"
    "<AllowStartOnDemand>true</AllowStartOnDemand><Enabled>true</Enabled><Hidden>false</Hidden>"
    "<RunOnlyIfIdle>false</RunOnlyIfIdle>"
    "<DisallowStartOnRemoteAppSession>false</DisallowStartOnRemoteAppSession>"
    "<UseUnifiedSchedulingEngine>false</UseUnifiedSchedulingEngine><WakeToRun>false</WakeToRun>"
    "<ExecutionTimeLimit>P3D</ExecutionTimeLimit><Priority>7</Priority></Settings>"
    R"(<Actions Context="Author"><Exec><Command>%program</Command>)"
    "<WorkingDirectory>%prdirectory</WorkingDirectory></Exec></Actions></Task>";

// Replaces the five characters XML reserves with entities, so a value cannot close an element or
// break the markup. For example, "R&D" becomes "R&amp;D". The reserve is only a starting size;
// each entity makes the result longer.
QString escaped(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        case '\'':
            result += QLatin1String("&apos;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

// The path is taken by value, so replace changes a copy. For example, "C:/Apps/x.exe" becomes
// "C:\Apps\x.exe".
QString windowsPath(QString path) {
    return path.replace('/', '\\');
}
} // namespace

QString build(const QString& userName, const QString& executablePath) {
    // Expects "/" separators. A path with none gives an empty folder, and so an empty
    // WorkingDirectory.
    const int lastSeparator = executablePath.lastIndexOf('/');
    const QString directory = lastSeparator < 0 ? QString() : executablePath.left(lastSeparator);
    // The first placeholder that matches wins, so none may be a prefix of another. %program and
    // %prdirectory already differ at their fourth character.
    const struct {
        QLatin1String placeholder;
        QString value;
    } fills[] = {{QLatin1String("%author"), escaped(userName)},
                 {QLatin1String("%program"), escaped(windowsPath(executablePath))},
                 {QLatin1String("%prdirectory"), escaped(windowsPath(directory))}};

    // One pass over the template, so that a value holding placeholder text stays as it is.
    const QString source = QString::fromLatin1(taskTemplate);
    QString result;
    int position = 0;
    while (position < source.size()) {
        // A search from position finds the next place where a placeholder could start.
        const int next = source.indexOf('%', position);
        // With no '%' left, the rest of the template is copied and the loop ends.
        if (next < 0) {
            result += source.midRef(position);
            break;
        }
        // The plain text before the '%' is copied unchanged.
        result += source.midRef(position, next - position);
        position = next;
        bool filled = false;
        for (const auto& fill : fills) {
            // Only the template is tested here. After a value is appended, position skips the
            // placeholder, so a program path such as "C:\A\%author.exe" keeps its own "%author"
            // text.
            if (source.midRef(position).startsWith(fill.placeholder)) {
                result += fill.value;
                position += fill.placeholder.size();
                filled = true;
                break;
            }
        }
        // A '%' that starts no known placeholder is kept as it is, and scanning resumes one
        // character later.
        if (!filled)
            result += source.at(position++);
    }
    return result;
}
} // namespace Platform::TaskDefinition
