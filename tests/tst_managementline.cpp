// OpenVPN's management lines read into events, straight from text: no socket, no process.
#include "connect/ManagementLine.h"

#include <QtTest>

// Checks parseManagementLine and managementLineText on plain strings and byte arrays, so parsing
// is tested without any socket or process. Each _data slot fills a table, and QtTest runs the slot
// of the same name once per row, fetching columns by name. A column added to a table therefore
// needs a matching QFETCH or QTEST. The checks cover which kind a line gets, that fields belonging
// to other kinds stay empty, the payload of each kind, and how raw bytes become text before
// parsing.
class TestManagementLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only OpenVPN's state reports move the state; server-chosen text never does. Every line gets
    // exactly one kind, and the fields of the other kinds stay empty.
    void kinds_data() {
        // The kind is held as an int so that enum values from the table and from the parsed line
        // compare as plain numbers.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("state");
        // Local int copies of the enum let the stream operators fill the int column; rows further
        // down cast with int(...) for the same reason.
        const int state = ManagementLine::State, other = ManagementLine::Other;
        // A notification is '>' then the type, a colon and the payload. The trailing CR LF is
        // stripped, and the name is the second comma field: "1" is the time and "CONNECTED" the
        // name.
        QTest::newRow("notification") << ">STATE:1,CONNECTED,SUCCESS,10.8.0.2,,,,\r\n"
                                      << state << "CONNECTED";
        // A reply line from "state on all" has no prefix but still reads as State. Rows further
        // down show it must start with a digit: "x,CONNECTED" and " 1,CONNECTED" are Other.
        QTest::newRow("history") << "1700000000,AUTH,,,,,,\r\n" << state << "AUTH";
        // Colons inside a later address field do not stop a prefix-less history line from being
        // recognised.
        QTest::newRow("history, IPv6") << "1,CONNECTED,SUCCESS,,fd00::1,1194,,\r\n"
                                       << state << "CONNECTED";
        // A state notification with only a time is still State, with an empty name. Compare
        // ">STATE:" in the loop below, which has no payload at all and is Other.
        QTest::newRow("state without name") << ">STATE:1\r\n" << state << "";
        // Empty fields are skipped when the name is looked for, as they always were.
        QTest::newRow("empty field before the name")
            << ">STATE:1,,CONNECTED" << state << "CONNECTED";
        // A single leading colon before the type is accepted; a colon directly before the data
        // (":1,CONNECTED" below) is Malformed instead.
        QTest::newRow("colon before the type") << ":STATE:1,CONNECTED" << state << "CONNECTED";
        // The name is kept as written, so letters outside ASCII pass through unchanged.
        QTest::newRow("name not in ASCII") << ">STATE:1,CONNECTÉ" << state << "CONNECTÉ";
        // Each of these is Other with no state. They cover other notification types whose payload
        // holds CONNECTED, near-miss types such as STATEX and BYTECOUNT_CLI, empty payloads,
        // history-like lines not starting with a digit, prompts and the empty line. The line
        // itself is the row name.
        for (const char* line :
             {">INFOMSG:WEB_AUTH::1,CONNECTED", ">LOG:1700000000,I,1,CONNECTED",
              ">ECHO:1700000000,CONNECTED", ">NOTIFY:info,1,CONNECTED", ">CLIENT:ENV,1,CONNECTED",
              ">NEED-OK:Need 'token' confirmation MSG:1,CONNECTED", ">BYTECOUNT_CLI:1,2,3",
              ">STATEX:1,CONNECTED", ">STATE:", ">BYTECOUNT:", "x,CONNECTED", " 1,CONNECTED",
              "ENTER PASSWORD:", "OpenVPN Version: 2.6", ""})
            QTest::newRow(line) << QString(line) << other << "";
        // A password request stays PasswordRequest even when its text looks like a report; its
        // text and secret are checked in texts.
        QTest::newRow("password") << ">PASSWORD:Need 'Auth',CONNECTED"
                                  << int(ManagementLine::PasswordRequest) << "";
        QTest::newRow("hold") << ">HOLD:1,CONNECTED" << int(ManagementLine::Hold) << "";
        QTest::newRow("fatal") << ">FATAL:1,CONNECTED" << int(ManagementLine::Fatal) << "";
        QTest::newRow("info") << ">INFO:1,CONNECTED" << int(ManagementLine::Info) << "";
        // Replies have no '>' prefix; the word, a colon and a blank lead the text.
        QTest::newRow("success") << "SUCCESS: 1,CONNECTED" << int(ManagementLine::Success) << "";
        QTest::newRow("error") << "ERROR: 1,CONNECTED" << int(ManagementLine::Error) << "";
        // End closes a multi-line reply, with or without the line end.
        QTest::newRow("end") << "END" << int(ManagementLine::End) << "";
        QTest::newRow("end with line end") << "END\r\n" << int(ManagementLine::End) << "";
        // These start with '>' or ':' but are not followed by an upper-case type and a colon.
        // Missing names, a missing colon, lower case, a blank or a second '>' all end up Malformed
        // rather than Other.
        const int malformed = ManagementLine::Malformed;
        QTest::newRow("colon first") << ":1,CONNECTED" << malformed << "";
        QTest::newRow("bare >") << ">" << malformed << "";
        QTest::newRow("no name") << ">:1,CONNECTED" << malformed << "";
        QTest::newRow("no colon") << ">STATE 1,CONNECTED" << malformed << "";
        QTest::newRow("name in lower case") << ">state:1,CONNECTED" << malformed << "";
        QTest::newRow("blank in the name") << "> STATE:1,CONNECTED" << malformed << "";
        QTest::newRow("doubled >") << ">>LOG:1,CONNECTED" << malformed << "";
        // The management greeting is its own kind, Banner, not Info. Because Banner is not in
        // withText below, its text field must stay empty.
        QTest::newRow("banner") << ">INFO:OpenVPN Management Interface Version 5 -- type 'help'"
                                << int(ManagementLine::Banner) << "";
        // Counter lines get their own kind; the values are checked in counters.
        QTest::newRow("counters") << ">BYTECOUNT:1024,2048\r\n"
                                  << int(ManagementLine::ByteCount) << "";
    }

    // Compares the kind and the state name for every row, then checks that each field owned by
    // another kind stays at its empty value.
    void kinds() {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(QString, state);
        const ManagementLine parsed = parseManagementLine(line);
        QCOMPARE(int(parsed.kind), kind);
        QCOMPARE(parsed.stateName, state);
        // Both copies of the name are compared, so stateName and state.name cannot drift apart.
        QCOMPARE(parsed.state.name, state);
        // A non-State line leaves the report's time at 0. Rows such as ">STATE:" therefore cannot
        // leave a time behind.
        if (kind != ManagementLine::State)
            QCOMPARE(parsed.state.time, qint64(0));
        if (kind != ManagementLine::ByteCount)
            QVERIFY(parsed.bytes.isEmpty());
        if (kind != ManagementLine::PasswordRequest)
            QVERIFY(parsed.secret.isEmpty() && !parsed.verificationFailed);
        // Only these kinds may fill text. Every other kind, including Banner, End, Other and
        // Malformed, must leave it empty.
        const QList<int> withText{ManagementLine::PasswordRequest, ManagementLine::Hold,
                                  ManagementLine::Fatal,           ManagementLine::Info,
                                  ManagementLine::Success,         ManagementLine::Error};
        if (!withText.contains(kind))
            QVERIFY(parsed.text.isEmpty());
    }

    // Whatever a server or a user puts into the notifications that carry their text, no state
    // and no counters come of it.
    void chosenTextIsNeverAState() {
        // Each name is paired with each payload: 11 names times 8 payloads gives 88 lines.
        const QStringList names{"LOG",  "ECHO",  "INFOMSG", "NOTIFY",  "CLIENT",  "PASSWORD",
                                "HOLD", "FATAL", "INFO",    "NEED-OK", "NEED-STR"};
        // The payloads embed state-like data, a nested ">STATE:", a bare "STATE:", "BYTECOUNT:",
        // and a CR LF followed by a notification. Everything after the type's colon stays part of
        // one payload.
        const QStringList payloads{
            "1700000000,CONNECTED",   "1,CONNECTED,SUCCESS,10.8.0.2,192.0.2.1,1194,,",
            ":1,CONNECTED",           ">STATE:1,CONNECTED",
            "STATE:1,CONNECTED",      "BYTECOUNT:1,2",
            "\r\n>STATE:1,CONNECTED", "1,WAIT,WAIT,WAIT,WAIT,WAIT"};
        for (const QString& name : names) {
            for (const QString& payload : payloads) {
                // For example, INFO with the fourth payload gives ">INFO:>STATE:1,CONNECTED",
                // which must not become State.
                const QString line = '>' + name + ':' + payload;
                const ManagementLine parsed = parseManagementLine(line);
                // Banner is excluded too, so INFO text chosen by a peer cannot pass as the
                // greeting. The line is printed on failure.
                QVERIFY2(parsed.kind != ManagementLine::State &&
                             parsed.kind != ManagementLine::ByteCount &&
                             parsed.kind != ManagementLine::Banner,
                         qPrintable(line));
                // The kind alone is not enough: the state name and counters must also stay empty.
                QVERIFY2(parsed.stateName.isEmpty() && parsed.bytes.isEmpty(), qPrintable(line));
            }
        }
    }

    // Each field of a report, and when it is left empty.
    void stateFields_data() {
        // One column per report field, in the order the report is read. QTEST compares a field
        // against the column named here, so each column type must match its field's type.
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("tunnelIp");
        QTest::addColumn<QString>("remoteIp");
        QTest::addColumn<int>("remotePort");
        QTest::addColumn<QString>("localAddress");
        QTest::addColumn<int>("localPort");
        QTest::addColumn<QString>("tunnelIpv6");
        // All nine fields are filled: time, name, description, tunnel IPv4, remote IP, remote
        // port, local address, local port and tunnel IPv6.
        QTest::newRow("connected, every field")
            << ">STATE:1700000000,CONNECTED,SUCCESS,10.8.0.2,192.0.2.1,1194,192.0.2.50,40123,"
               "fd00::2\r\n"
            << qint64(1700000000) << "CONNECTED"
            << "SUCCESS"
            << "10.8.0.2"
            << "192.0.2.1" << 1194 << "192.0.2.50" << 40123 << "fd00::2";
        // The prefix-less history form yields exactly the same report.
        QTest::newRow("the same from the history")
            << "1700000000,CONNECTED,SUCCESS,10.8.0.2,192.0.2.1,1194,192.0.2.50,40123,fd00::2\r\n"
            << qint64(1700000000) << "CONNECTED"
            << "SUCCESS"
            << "10.8.0.2"
            << "192.0.2.1" << 1194 << "192.0.2.50" << 40123 << "fd00::2";
        // The colons of an IPv6 server end the line's data; the fields do not stop there.
        QTest::newRow("IPv6 server")
            << ">STATE:1700000000,CONNECTED,SUCCESS,10.8.0.2,2001:db8::1,1194,,,\r\n"
            << qint64(1700000000) << "CONNECTED"
            << "SUCCESS"
            << "10.8.0.2"
            << "2001:db8::1" << 1194 << "" << 0 << "";
        // Empty fields give empty strings and port 0, while later fields such as the IPv6 tunnel
        // address are still placed by position.
        QTest::newRow("assigned addresses") << ">STATE:1700000001,ASSIGN_IP,,10.8.0.6,,,,,fd00::6"
                                            << qint64(1700000001) << "ASSIGN_IP"
                                            << ""
                                            << "10.8.0.6"
                                            << "" << 0 << "" << 0 << "fd00::6";
        // For RECONNECTING, the description field carries the reason.
        QTest::newRow("reason for reconnecting")
            << ">STATE:1700000002,RECONNECTING,ping-restart,,,,,," << qint64(1700000002)
            << "RECONNECTING"
            << "ping-restart"
            << ""
            << "" << 0 << "" << 0 << "";
        // A report that stops after the name leaves every later field empty or 0.
        QTest::newRow("fields left out") << ">STATE:1700000003,WAIT" << qint64(1700000003) << "WAIT"
                                         << ""
                                         << ""
                                         << "" << 0 << "" << 0 << "";
        // Bad numbers fall back to 0 without dropping the rest. "soon" gives time 0, 99999 is past
        // the largest port and gives 0, and -1 gives 0, while the name and remote IP are still
        // read.
        QTest::newRow("numbers that are not")
            << ">STATE:soon,CONNECTED,,,192.0.2.1,99999,,-1," << qint64(0) << "CONNECTED"
            << ""
            << ""
            << "192.0.2.1" << 0 << "" << 0 << "";
        // Twenty digits overflow qint64, so the time is 0; the line still counts as a history
        // report because it starts with digits.
        QTest::newRow("time beyond 64 bits") << "99999999999999999999,AUTH" << qint64(0) << "AUTH"
                                             << ""
                                             << ""
                                             << "" << 0 << "" << 0 << "";
        // Fields after the ninth are ignored; the IPv6 field is still the ninth one.
        QTest::newRow("fields beyond the ninth")
            << ">STATE:5,CONNECTED,SUCCESS,10.8.0.2,192.0.2.1,1194,,,fd00::2,extra,more"
            << qint64(5) << "CONNECTED"
            << "SUCCESS"
            << "10.8.0.2"
            << "192.0.2.1" << 1194 << "" << 0 << "fd00::2";
        // Blanks around each field are trimmed, so " 7 " gives 7 and " 1194 \r\n" gives 1194.
        QTest::newRow("blanks around fields")
            << ">STATE: 7 , CONNECTED , SUCCESS , 10.8.0.2 , 192.0.2.1 , 1194 \r\n"
            << qint64(7) << "CONNECTED"
            << "SUCCESS"
            << "10.8.0.2"
            << "192.0.2.1" << 1194 << "" << 0 << "";
    }

    // Every row must parse as State before its fields are compared one by one.
    void stateFields() {
        QFETCH(QString, line);
        const ManagementLine parsed = parseManagementLine(line);
        QCOMPARE(int(parsed.kind), int(ManagementLine::State));
        const ManagementLine::StateReport& report = parsed.state;
        QTEST(report.time, "time");
        QTEST(report.name, "name");
        // The report's name and stateName must agree in every row, not just in kinds.
        QCOMPARE(report.name, parsed.stateName);
        QTEST(report.description, "description");
        QTEST(report.localTunnelIp, "tunnelIp");
        QTEST(report.remoteIp, "remoteIp");
        QTEST(report.remotePort, "remotePort");
        QTEST(report.localAddress, "localAddress");
        QTEST(report.localPort, "localPort");
        QTEST(report.localIpv6, "tunnelIpv6");
    }

    // The "largest" row needs ulong to be 64 bits wide.
    void counters_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<ulong>>("bytes");
        QTest::newRow("received, sent") << ">BYTECOUNT:1024,2048\r\n" << QList<ulong>{1024, 2048};
        QTest::newRow("zeros") << ">BYTECOUNT:0,0" << QList<ulong>{0, 0};
        QTest::newRow("one counter") << ">BYTECOUNT:1024" << QList<ulong>{1024};
        // A counter that is not a number becomes 0 but keeps its place, so "lots,2048" gives {0,
        // 2048}.
        QTest::newRow("not a number") << ">BYTECOUNT:lots,2048" << QList<ulong>{0, 2048};
        // A negative counter becomes 0 rather than wrapping around.
        QTest::newRow("negative") << ">BYTECOUNT:-1,5" << QList<ulong>{0, 5};
        // 2^64 − 1 is read exactly; one more overflows and becomes 0.
        QTest::newRow("largest") << ">BYTECOUNT:18446744073709551615,1"
                                 << QList<ulong>{18446744073709551615ul, 1};
        QTest::newRow("past the largest")
            << ">BYTECOUNT:18446744073709551616,1" << QList<ulong>{0, 1};
        // Blanks around counters are trimmed, and the line end is stripped.
        QTest::newRow("blanks") << ">BYTECOUNT: 12 , 34 \r\n" << QList<ulong>{12, 34};
        // Unlike unreadable values, empty fields are dropped: ",,5," gives just {5}.
        QTest::newRow("empty fields skipped") << ">BYTECOUNT:,,5," << QList<ulong>{5};
        // A colon ends the counter data, so "1,2:3" gives {1, 2}.
        QTest::newRow("stops at a colon") << ">BYTECOUNT:1,2:3" << QList<ulong>{1, 2};
        // Counters are decimal only: "0x10" gives 0, and "010" gives 10, not 8.
        QTest::newRow("hex is not read") << ">BYTECOUNT:0x10,010" << QList<ulong>{0, 10};
    }

    // Every row must be ByteCount, and its list must equal the expected one element by element.
    void counters() {
        QFETCH(QString, line);
        const ManagementLine parsed = parseManagementLine(line);
        QCOMPARE(int(parsed.kind), int(ManagementLine::ByteCount));
        QTEST(parsed.bytes, "bytes");
    }

    // What the notifications and replies that are only told about carry.
    void texts_data() {
        // secret is the name between single quotes in a password request, and refused stands for
        // verificationFailed.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("refused");
        const int password = ManagementLine::PasswordRequest;
        // The secret is taken from between the first pair of quotes; the whole payload stays in
        // text without its line end.
        QTest::newRow("password needed") << ">PASSWORD:Need 'Auth' username/password\r\n"
                                         << password << "Need 'Auth' username/password"
                                         << "Auth" << false;
        // A "Verification Failed" notice sets verificationFailed and still names the secret.
        QTest::newRow("password refused") << ">PASSWORD:Verification Failed: 'Auth'\r\n"
                                          << password << "Verification Failed: 'Auth'"
                                          << "Auth" << true;
        QTest::newRow("key passphrase")
            << ">PASSWORD:Need 'Private Key' password" << password << "Need 'Private Key' password"
            << "Private Key" << false;
        // Static-challenge text after "SC:" stays in text and does not change the secret.
        QTest::newRow("static challenge")
            << ">PASSWORD:Need 'Auth' username/password SC:1,Please enter token PIN" << password
            << "Need 'Auth' username/password SC:1,Please enter token PIN"
            << "Auth" << false;
        // A payload without quotes keeps its text verbatim and has no secret.
        QTest::newRow("token pushed")
            << ">PASSWORD:Auth-Token:c2VjcmV0" << password << "Auth-Token:c2VjcmV0"
            << "" << false;
        // An opening quote with no closing one gives no secret.
        QTest::newRow("unclosed quote") << ">PASSWORD:Need 'Auth" << password << "Need 'Auth"
                                        << "" << false;
        QTest::newRow("empty password notice") << ">PASSWORD:" << password << ""
                                               << "" << false;
        // Colons inside the text are kept; only the colon after the type splits the line.
        QTest::newRow("hold") << ">HOLD:Waiting for hold release:10\r\n"
                              << int(ManagementLine::Hold) << "Waiting for hold release:10"
                              << "" << false;
        QTest::newRow("fatal, colons kept")
            << ">FATAL:Cannot open TUN/TAP dev /dev/net/tun: No such file or directory (errno=2)"
            << int(ManagementLine::Fatal)
            << "Cannot open TUN/TAP dev /dev/net/tun: No such file or directory (errno=2)"
            << "" << false;
        // A bare LF is stripped as well as CR LF.
        QTest::newRow("info") << ">INFO:Connected to the server\n"
                              << int(ManagementLine::Info) << "Connected to the server"
                              << "" << false;
        QTest::newRow("empty info") << ">INFO:" << int(ManagementLine::Info) << ""
                                    << "" << false;
        // The blank after "SUCCESS:" is not part of the text.
        QTest::newRow("success") << "SUCCESS: pid=1234\r\n"
                                 << int(ManagementLine::Success) << "pid=1234"
                                 << "" << false;
        QTest::newRow("bare success") << "SUCCESS:" << int(ManagementLine::Success) << ""
                                      << "" << false;
        QTest::newRow("error") << "ERROR: unknown command, enter 'help' for more options\r\n"
                               << int(ManagementLine::Error)
                               << "unknown command, enter 'help' for more options"
                               << "" << false;
    }

    // The kind, text, secret and refusal flag are all compared for each row.
    void texts() {
        QFETCH(QString, line);
        const ManagementLine parsed = parseManagementLine(line);
        QTEST(int(parsed.kind), "kind");
        QTEST(parsed.text, "text");
        QTEST(parsed.secret, "secret");
        QTEST(parsed.verificationFailed, "refused");
    }

    // Bytes off the socket, before they are parsed.
    void lineText_data() {
        // Raw bytes as read from the socket, and the QString expected from them.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("text");
        // The line end survives this step; it is removed later by parseManagementLine.
        QTest::newRow("plain") << QByteArray(">STATE:1,CONNECTED\r\n") << ">STATE:1,CONNECTED\r\n";
        // Everything from the first NUL on is dropped, so the later ",CONNECTED" never reaches the
        // parser.
        QTest::newRow("NUL ends it") << QByteArray(">STATE:1,AUTH") + '\0' + ",CONNECTED\r\n"
                                     << ">STATE:1,AUTH";
        // A leading NUL leaves nothing at all.
        QTest::newRow("NUL first") << QByteArray(1, '\0') + ">STATE:1,CONNECTED"
                                   << "";
        // Bytes are decoded as UTF-8, so the two-byte sequence becomes one É.
        QTest::newRow("UTF-8") << QByteArray(">STATE:1,CONNECT\xc3\x89") << ">STATE:1,CONNECTÉ";
        // Bytes that are not valid UTF-8 each become U+FFFD.
        QTest::newRow("not UTF-8") << QByteArray(">LOG:\xff\xfe") << ">LOG:\ufffd\ufffd";
        QTest::newRow("empty") << QByteArray() << "";
    }

    // managementLineText's result is compared with the expected text of each row.
    void lineText() {
        QFETCH(QByteArray, raw);
        QTEST(managementLineText(raw), "text");
    }

    // Lines far longer than openvpn writes are read, not refused, and take no shortcut into a
    // state.
    void longLines() {
        // 200000 characters with no prefix or comma give Other, whatever the length.
        const QString filler(200000, 'A');
        QCOMPARE(int(parseManagementLine(filler).kind), int(ManagementLine::Other));
        // A long LOG payload that ends in ",CONNECTED" is still only Other.
        QCOMPARE(int(parseManagementLine(">LOG:" + filler + ",CONNECTED").kind),
                 int(ManagementLine::Other));
        // A long description is kept whole in a genuine report, with nothing cut off.
        const ManagementLine state = parseManagementLine(">STATE:1,CONNECTED," + filler);
        QCOMPARE(int(state.kind), int(ManagementLine::State));
        QCOMPARE(state.stateName, QString("CONNECTED"));
        QCOMPARE(state.state.description, filler);
        // A line of only commas is Other. A line of only colons starts with ':' but has no type
        // after it, so it is Malformed.
        QCOMPARE(int(parseManagementLine(QString(100000, ',')).kind), int(ManagementLine::Other));
        QCOMPARE(int(parseManagementLine(QString(100000, ':')).kind),
                 int(ManagementLine::Malformed));
    }
};

// Runs the slots with a core application and no GUI, which is all the pure parsing needs.
QTEST_GUILESS_MAIN(TestManagementLine)
#include "tst_managementline.moc"
