// The service's replies read into records, straight from bytes: no network, no handlers.
#include "api/Replies.h"

#include <QtTest>

using namespace Replies;

namespace {
// JSON written with single quotes, which keeps the tables readable.
QByteArray json(const char* text) {
    // Every single quote becomes a double quote before parsing, so a row built with json() cannot
    // hold a literal apostrophe. Rows that need exact bytes, such as the HTML page, the non-UTF-8
    // body or "{}", build a QByteArray directly instead.
    return QByteArray(text).replace('\'', '"');
}

// The record readers take an already parsed object, so each record test passes its row through
// here. A row that bodyOf refuses reaches the reader as an object with no members, as the envelope
// rows with zero bodyMembers show.
QJsonObject object(const QByteArray& json) {
    return bodyOf(json);
}
} // namespace

// Every reader is tested from a table. A *_data slot fills rows with a raw body and the expected
// fields, and the slot of the same name parses that body and compares it field by field. A new
// case therefore needs only a new row.
class TestReplies : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Whatever arrives, the readers get an object; only a JSON object with an object "data"
    // gives them anything.
    void envelope_data() {
        QTest::addColumn<QByteArray>("body");
        // bodyMembers counts the members bodyOf returns for the whole body, and dataMembers counts
        // those dataOf returns. Zero in both means the body was refused outright. 1 and 0 means
        // the body parsed but "data" was absent or was not an object.
        QTest::addColumn<int>("bodyMembers");
        QTest::addColumn<int>("dataMembers");
        QTest::newRow("data") << json("{'data': {'ip': '192.0.2.1'}}") << 1 << 1;
        QTest::newRow("no data") << json("{'ip': '192.0.2.1'}") << 1 << 0;
        QTest::newRow("data is a list") << json("{'data': [{'ip': 'x'}]}") << 1 << 0;
        QTest::newRow("data is a text") << json("{'data': '{}'}") << 1 << 0;
        QTest::newRow("data is null") << json("{'data': null}") << 1 << 0;
        QTest::newRow("a list") << json("[{'data': {'ip': 'x'}}]") << 0 << 0;
        // The body ends inside a string, like a reply broken off mid-transfer. Both readers must
        // return empty objects, never a partial one.
        QTest::newRow("cut short") << json("{'data': {'access': '5e0c1a, 'refresh") << 0 << 0;
        QTest::newRow("an HTML page")
            << QByteArray("<html><body>502 Bad Gateway</body></html>") << 0 << 0;
        QTest::newRow("empty") << QByteArray() << 0 << 0;
        // 1e400 is beyond what a double holds. The row expects the whole body refused, not only
        // that member dropped.
        QTest::newRow("number out of range") << json("{'data': {'id': 1e400}}") << 0 << 0;
        // 5000 opening brackets, each closed again, make a deep but well-formed body. Zero in both
        // columns means nesting this deep is refused as a whole.
        QTest::newRow("nested too deeply")
            << json("{'data':") + QByteArray(5000, '[') + QByteArray(5000, ']') + "}" << 0 << 0;
        // The escaped bytes inside the ip string are not valid UTF-8. The row expects the whole
        // body refused rather than a member with altered text.
        QTest::newRow("not UTF-8") << QByteArray("{\"data\": {\"ip\": \"\xff\xfe\"}}") << 0 << 0;
        // The last of two equal members counts.
        QTest::newRow("data twice")
            << json("{'data': {'a': 1}, 'data': {'b': 2, 'c': 3}}") << 1 << 2;
    }

    // Both calls get the same raw body, so dataOf is checked on its own and not through the result
    // of bodyOf. QTEST compares each size with the column of the same name.
    void envelope() {
        QFETCH(QByteArray, body);
        QTEST(bodyOf(body).size(), "bodyMembers");
        QTEST(dataOf(body).size(), "dataMembers");
    }

    void serverItem_data() {
        // The columns mirror ServerItem: "icon" fills countryIcon, "is_default" fills isDefault
        // and "country_code" fills countryCode.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QVariantList>("ways");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QString>("countryCode");
        // "country_name" is sent as well, but no column checks it.
        QTest::newRow("every member")
            << json("{'id': 7, 'ip': '192.0.2.7', 'city': 'Oslo', 'icon': 'https://x/no.png', "
                    "'ways': ['openvpn', 'wireguard'], 'is_default': true, "
                    "'country_code': 'no', 'country_name': 'Norway'}")
            << 7 << "192.0.2.7"
            << "Oslo"
            << "https://x/no.png" << QVariantList{"openvpn", "wireguard"} << true << "no";
        // The empty object shows the default each field falls back to: 0, empty texts, an empty
        // list and false. The rows below expect the same defaults.
        QTest::newRow("no members") << QByteArray("{}") << 0 << ""
                                    << ""
                                    << "" << QVariantList() << false << "";
        // Each member holds a type other than the one the field is read as. Every field stays at
        // its default, so a quoted "7" or 'true' is never converted.
        QTest::newRow("wrong types")
            << json("{'id': '7', 'ip': 7, 'city': {'name': 'Oslo'}, 'icon': true, "
                    "'ways': 'openvpn', 'is_default': 'true', 'country_code': ['no']}")
            << 0 << ""
            << ""
            << "" << QVariantList() << false << "";
        // Null counts like an absent member for every field.
        QTest::newRow("nulls")
            << json("{'id': null, 'ip': null, 'city': null, 'icon': null, 'ways': null, "
                    "'is_default': null, 'country_code': null}")
            << 0 << ""
            << ""
            << "" << QVariantList() << false << "";
        // is_default of 1 stays false, because only a JSON boolean sets it. id from the same
        // object is still read, so the fields fail independently.
        QTest::newRow("is_default as a number") << json("{'id': 1, 'is_default': 1}") << 1 << ""
                                                << ""
                                                << "" << QVariantList() << false << "";
        // 2147483647 is the largest int, and it is read unchanged.
        QTest::newRow("largest id") << json("{'id': 2147483647}") << 2147483647 << ""
                                    << ""
                                    << "" << QVariantList() << false << "";
        // The smallest int is accepted too. int(-2147483648LL) is written this way because a plain
        // -2147483648 would be the negation of a literal too large for int.
        QTest::newRow("smallest id") << json("{'id': -2147483648}") << int(-2147483648LL) << ""
                                     << ""
                                     << "" << QVariantList() << false << "";
        // One past the largest int falls back to 0, instead of wrapping to a negative id.
        QTest::newRow("id past int") << json("{'id': 2147483648}") << 0 << ""
                                     << ""
                                     << "" << QVariantList() << false << "";
        // Twenty digits are far past int and past exact double precision. The field still falls
        // back to 0.
        QTest::newRow("id of 20 digits") << json("{'id': 99999999999999999999}") << 0 << ""
                                         << ""
                                         << "" << QVariantList() << false << "";
        // 1e10 is a whole number in exponent form but too large for int, so it also gives 0.
        QTest::newRow("id 1e10") << json("{'id': 1e10}") << 0 << ""
                                 << ""
                                 << "" << QVariantList() << false << "";
        // 7.5 is refused while 7.0 in the next row gives 7. The test is whether the value is
        // whole, not how it is written.
        QTest::newRow("fractional id") << json("{'id': 7.5}") << 0 << ""
                                       << ""
                                       << "" << QVariantList() << false << "";
        QTest::newRow("whole id written as a fraction") << json("{'id': 7.0}") << 7 << ""
                                                        << ""
                                                        << "" << QVariantList() << false << "";
        // The elements of ways are not filtered. Each JSON element becomes the QVariant listed: a
        // number as a qlonglong (1LL), null as a nullptr variant, an object as a QVariantMap and
        // an array as a QVariantList. The empty string is kept as well.
        QTest::newRow("ways of every kind")
            << json("{'ways': [1, null, {'a': 1}, ['x'], true, 'openvpn', '']}") << 0 << ""
            << ""
            << "" << QVariantList{1LL,
                                  QVariant::fromValue(nullptr),
                                  QVariantMap{{"a", 1LL}},
                                  QVariantList{"x"},
                                  true,
                                  "openvpn",
                                  ""}
            << false << "";
        // An object is not taken as a list, even when its keys look like indexes.
        QTest::newRow("ways is an object") << json("{'ways': {'0': 'openvpn'}}") << 0 << ""
                                           << ""
                                           << "" << QVariantList() << false << "";
        // For each repeated key the later value wins, as in "data twice" above: id 2 and ip "b".
        QTest::newRow("members twice")
            << json("{'id': 1, 'ip': 'a', 'id': 2, 'ip': 'b'}") << 2 << "b"
            << ""
            << "" << QVariantList() << false << "";
        // Texts are kept as received. The spaces are not trimmed, the escaped newline arrives as a
        // real one, and the path-like icon is not altered.
        QTest::newRow("texts as received")
            << json("{'ip': ' 192.0.2.7 ', 'city': 'Zürich\\n', 'icon': '../../etc/passwd'}") << 0
            << " 192.0.2.7 "
            << "Zürich\n"
            << "../../etc/passwd" << QVariantList() << false << "";
    }

    void serverItem() {
        QFETCH(QByteArray, json);
        // fromJson never sees bytes. A row whose JSON does not parse would reach it as an empty
        // object and read as the "no members" row does.
        const ServerItem item = ServerItem::fromJson(object(json));
        QTEST(item.id, "id");
        QTEST(item.ip, "ip");
        QTEST(item.city, "city");
        QTEST(item.countryIcon, "icon");
        QTEST(item.ways, "ways");
        QTEST(item.isDefault, "isDefault");
        QTEST(item.countryCode, "countryCode");
    }

    // Every element gives a record, in order, even when it is not a location at all; the model
    // drops ids it already holds.
    void serverList_data() {
        // The column holds the object of a list reply. Records come only from its "items" array.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QStringList>("cities");
        QTest::newRow("two") << json("{'count': 2, 'items': [{'id': 1, 'city': 'A'}, "
                                     "{'id': 2, 'city': 'B'}]}")
                             << QList<int>{1, 2} << QStringList{"A", "B"};
        // An empty items array, a missing one, an object or null all give an empty list.
        QTest::newRow("empty") << json("{'items': []}") << QList<int>() << QStringList();
        QTest::newRow("no items") << json("{'count': 3}") << QList<int>() << QStringList();
        QTest::newRow("items is an object")
            << json("{'items': {'id': 1}}") << QList<int>() << QStringList();
        QTest::newRow("items is null") << json("{'items': null}") << QList<int>() << QStringList();
        // Elements that are not objects are not skipped. Each becomes a default record (id 0,
        // empty city) in its own place, so the object at index 4 stays fifth.
        QTest::newRow("elements that are not objects")
            << json("{'items': [1, 'x', null, [], {'id': 4, 'city': 'D'}]}")
            << QList<int>{0, 0, 0, 0, 4} << QStringList{"", "", "", "", "D"};
        // One id three times gives three records in input order, so the reader itself does not
        // drop duplicates.
        QTest::newRow("duplicates kept in order")
            << json("{'items': [{'id': 1, 'city': 'A'}, {'id': 1, 'city': 'B'}, "
                    "{'id': 1, 'city': 'A'}]}")
            << QList<int>{1, 1, 1} << QStringList{"A", "B", "A"};
        // "count" says 9, but one element gives one record. The list size comes only from items.
        QTest::newRow("count is not looked at")
            << json("{'count': 9, 'items': [{'id': 5}]}") << QList<int>{5} << QStringList{""};
    }

    void serverList() {
        QFETCH(QByteArray, data);
        const ServerListReply list = ServerListReply::fromJson(object(data));
        QList<int> ids;
        QStringList cities;
        // The ids and cities are gathered in order, so one comparison checks both how many records
        // there are and their order.
        for (const ServerItem& item : list.items) {
            ids << item.id;
            cities << item.city;
        }
        QTEST(ids, "ids");
        QTEST(cities, "cities");
    }

    void longServerList() {
        QJsonArray items;
        for (int id = 0; id < 5000; ++id)
            items.append(QJsonObject{{"id", id}, {"ip", QString("192.0.2.%1").arg(id % 250)}});
        const ServerListReply list = ServerListReply::fromJson(QJsonObject{{"items", items}});
        QCOMPARE(list.items.size(), 5000);
        QCOMPARE(list.items.last().id, 4999);
        QCOMPARE(list.items.last().ip, QString("192.0.2.249"));
    }

    void ipReply_data() {
        // ip is read at the top level. country, city and icon come from the nested "city" object's
        // country_name, city and icon members. country_code is sent but not checked.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("icon");
        QTest::newRow("every member")
            << json("{'ip': '198.51.100.4', 'city': {'country_name': 'Netherlands', "
                    "'city': 'Amsterdam', 'country_code': 'nl', 'icon': '/f/nl.png'}}")
            << "198.51.100.4"
            << "Netherlands"
            << "Amsterdam"
            << "/f/nl.png";
        // Without "city" only the address is known.
        QTest::newRow("no city") << json("{'ip': '198.51.100.4'}") << "198.51.100.4"
                                 << ""
                                 << ""
                                 << "";
        // When "city" is a text nothing is read from it; only an object supplies the three fields.
        QTest::newRow("city is a text")
            << json("{'ip': '198.51.100.4', 'city': 'Oslo'}") << "198.51.100.4"
            << ""
            << ""
            << "";
        // An ip sent as a number is not turned into text. Each nested member that is a number,
        // null or an array falls back to empty on its own.
        QTest::newRow("members of the wrong types")
            << json("{'ip': 3325256708, 'city': {'country_name': 1, 'city': null, "
                    "'icon': ['x']}}")
            << ""
            << ""
            << ""
            << "";
        QTest::newRow("nothing") << QByteArray("{}") << ""
                                 << ""
                                 << ""
                                 << "";
        // The address is passed through as text, so the IPv6 form is accepted like any other.
        QTest::newRow("IPv6") << json("{'ip': '2001:db8::4'}") << "2001:db8::4"
                              << ""
                              << ""
                              << "";
    }

    void ipReply() {
        QFETCH(QByteArray, data);
        const IpReply reply = IpReply::fromJson(object(data));
        QTEST(reply.ip, "ip");
        QTEST(reply.country, "country");
        QTEST(reply.city, "city");
        QTEST(reply.countryIcon, "icon");
    }

    void timeReply_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QDateTime>("now");
        // noon is built in UTC, so every row is compared with one absolute instant.
        const QDateTime noon(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
        QTest::newRow("milliseconds")
            << json("{'now': '2024-05-01T12:00:00.123Z'}") << noon.addMSecs(123);
        QTest::newRow("whole seconds") << json("{'now': '2024-05-01T12:00:00Z'}") << noon;
        // 14:00 at +02:00 is 12:00 UTC, the same instant as noon. Only milliseconds since the
        // epoch are compared, so the differing offset cannot fail the row.
        QTest::newRow("offset") << json("{'now': '2024-05-01T14:00:00.000+02:00'}") << noon;
        QTest::newRow("not a date") << json("{'now': 'soon'}") << QDateTime();
        // Month 13 gives a null QDateTime, not a date rolled over into the next year.
        QTest::newRow("month 13") << json("{'now': '2024-13-01T12:00:00Z'}") << QDateTime();
        // A number is not taken as seconds since the epoch; only a text is parsed.
        QTest::newRow("a number") << json("{'now': 1714564800}") << QDateTime();
        QTest::newRow("missing") << QByteArray("{}") << QDateTime();
    }

    void timeReply() {
        QFETCH(QByteArray, data);
        QFETCH(QDateTime, now);
        const TimeReply reply = TimeReply::fromJson(object(data));
        // Nullness is compared first, and the instant only when the row expects one. A null
        // expected value would have no meaningful epoch count to compare.
        QCOMPARE(reply.now.isNull(), now.isNull());
        if (!now.isNull())
            QCOMPARE(reply.now.toMSecsSinceEpoch(), now.toMSecsSinceEpoch());
    }

    // Only an active code logs in.
    void codeReply_data() {
        QTest::addColumn<QByteArray>("data");
        // refused is the reason text a rejected Parsed<CodeReply> carries. An empty text means the
        // reply was accepted.
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("canActivate");
        QTest::addColumn<QDateTime>("activeTill");
        // notActive must match the reader's text exactly, because codeReply compares reason() with
        // it.
        const QString notActive = "the code is not active";
        const QDateTime none;
        QTest::newRow("active")
            << json("{'key': '123456789012345', 'id': 42, 'is_active': true, "
                    "'can_activate': false, 'active_till': '2030-01-01T00:00:00.000Z'}")
            << ""
            << "123456789012345" << 42 << false
            << QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
        // An empty object is refused with a reason of its own, not with notActive, even though it
        // lacks is_active. Emptiness is therefore told apart before is_active is looked at.
        QTest::newRow("empty") << QByteArray("{}") << "the reply holds no details"
                               << "" << 0 << false << none;
        QTest::newRow("not active") << json("{'key': '1', 'id': 1, 'is_active': false}")
                                    << notActive << "" << 0 << false << none;
        // Only a boolean true activates. Missing, the text "true", the number 1 and null are all
        // refused with notActive.
        QTest::newRow("is_active missing")
            << json("{'key': '1', 'id': 1}") << notActive << "" << 0 << false << none;
        QTest::newRow("is_active as a text")
            << json("{'key': '1', 'is_active': 'true'}") << notActive << "" << 0 << false << none;
        QTest::newRow("is_active as a number")
            << json("{'key': '1', 'is_active': 1}") << notActive << "" << 0 << false << none;
        QTest::newRow("is_active null")
            << json("{'key': '1', 'is_active': null}") << notActive << "" << 0 << false << none;
        // is_active true alone is enough; the other fields keep their defaults.
        QTest::newRow("active and nothing else") << json("{'is_active': true}") << ""
                                                 << "" << 0 << false << none;
        // With is_active true, members of the wrong types do not refuse the reply. Each field
        // falls back to its default, so a numeric key is not turned into text and an epoch number
        // gives no activeTill.
        QTest::newRow("wrong types")
            << json("{'key': 123456789012345, 'id': '42', 'is_active': true, "
                    "'can_activate': 'yes', 'active_till': 1893456000}")
            << ""
            << "" << 0 << false << none;
        // 4294967296 is 2^32, past int. id falls back to 0 while the reply is still accepted.
        QTest::newRow("id past int") << json("{'is_active': true, 'id': 4294967296}") << ""
                                     << "" << 0 << false << none;
        // An unreadable active_till leaves the date null but does not refuse the reply, and
        // can_activate is still read as true.
        QTest::newRow("end not a date")
            << json("{'is_active': true, 'can_activate': true, 'active_till': 'never'}") << ""
            << "" << 0 << true << none;
        // With is_active twice, the later false counts, so the reply is refused.
        QTest::newRow("active twice, the last counts")
            << json("{'is_active': true, 'key': '1', 'is_active': false}") << notActive << "" << 0
            << false << none;
    }

    void codeReply() {
        QFETCH(QByteArray, data);
        QFETCH(QString, refused);
        const Parsed<CodeReply> reply = CodeReply::fromJson(object(data));
        // Acceptance and an empty reason must agree. Fields are read through -> only after the
        // early return, so a refused reply is never dereferenced.
        QCOMPARE(bool(reply), refused.isEmpty());
        QCOMPARE(reply.reason(), refused);
        if (!reply)
            return;
        QTEST(reply->key, "key");
        QTEST(reply->id, "id");
        QTEST(reply->canActivate, "canActivate");
        QFETCH(QDateTime, activeTill);
        QCOMPARE(reply->activeTill.isNull(), activeTill.isNull());
        if (!activeTill.isNull())
            QCOMPARE(reply->activeTill.toMSecsSinceEpoch(), activeTill.toMSecsSinceEpoch());
    }

    // The same reader serves the "data" of both obtain endpoints and the bare body of refresh.
    void tokenReply_data() {
        QTest::addColumn<QByteArray>("tokens");
        // accepted is false only for the empty object. Any other object is accepted, even one
        // without tokens.
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("refresh");
        QTest::newRow("both") << json("{'access': 'a1', 'refresh': 'r1'}") << true << "a1"
                              << "r1";
        QTest::newRow("empty") << QByteArray("{}") << false << ""
                               << "";
        QTest::newRow("refresh missing") << json("{'access': 'a1'}") << true << "a1"
                                         << "";
        // A body carrying neither token, such as one holding only detail, is accepted with empty
        // access and refresh. An accepted TokenReply does not by itself mean a token arrived.
        QTest::newRow("neither, but something")
            << json("{'detail': 'Token is invalid'}") << true << ""
            << "";
        QTest::newRow("wrong types") << json("{'access': 1, 'refresh': null}") << true << ""
                                     << "";
        // A refresh reply read at the top level, as its endpoint sends it, finds no tokens when
        // they are wrapped.
        QTest::newRow("wrapped in data")
            << json("{'data': {'access': 'a', 'refresh': 'r'}}") << true << ""
            << "";
        // The later access "a2" replaces "a1", while refresh keeps its only value.
        QTest::newRow("twice, the last counts")
            << json("{'access': 'a1', 'refresh': 'r1', 'access': 'a2'}") << true << "a2"
            << "r1";
    }

    void tokenReply() {
        QFETCH(QByteArray, tokens);
        QFETCH(bool, accepted);
        const Parsed<TokenReply> reply = TokenReply::fromJson(object(tokens));
        QCOMPARE(bool(reply), accepted);
        // The table holds no refusal text, so only whether the reason is empty is compared with
        // acceptance.
        QCOMPARE(reply.reason().isEmpty(), accepted);
        if (!reply)
            return;
        QTEST(reply->access, "access");
        QTEST(reply->refresh, "refresh");
    }

    void profileReply_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        // configFile is a QByteArray. The profile text comes back as UTF-8 bytes rather than as a
        // QString.
        QTest::addColumn<QByteArray>("configFile");
        QTest::newRow("every member")
            << json("{'config': {'username': 'u', 'password': 'p', "
                    "'config_file': 'client\\nremote 192.0.2.1 1194\\n'}}")
            << "u"
            << "p" << QByteArray("client\nremote 192.0.2.1 1194\n");
        // config_file at the top level is ignored; it is read only inside "config".
        QTest::newRow("no config") << json("{'config_file': 'client\\n'}") << ""
                                   << "" << QByteArray();
        QTest::newRow("config is a text") << json("{'config': 'client\\n'}") << ""
                                          << "" << QByteArray();
        // username is still read when config_file has the wrong type. Each member falls back on
        // its own.
        QTest::newRow("profile not a text")
            << json("{'config': {'username': 'u', 'config_file': ['client']}}") << "u"
            << "" << QByteArray();
        QTest::newRow("profile in UTF-8")
            << json("{'config': {'config_file': '# Zürich \\u00e9\\u0000end\\n'}}") << ""
            << "" << QByteArray("# Z\xc3\xbcrich \xc3\xa9\0end\n", 17);
        QTest::newRow("nulls")
            << json("{'config': {'username': null, 'password': null, 'config_file': null}}") << ""
            << "" << QByteArray();
    }

    void profileReply() {
        QFETCH(QByteArray, data);
        const ProfileReply reply = ProfileReply::fromJson(object(data));
        QTEST(reply.username, "username");
        QTEST(reply.password, "password");
        QTEST(reply.configFile, "configFile");
    }

    // Each member of an error body replaces what the network layer said only when it is there.
    void errorReply_data() {
        QTest::addColumn<QByteArray>("body");
        // code and detail are QVariant columns so that an absent member, an invalid QVariant, can
        // be told from a present one. errorReply checks this against has_value of each optional.
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QVariant>("detail");
        QTest::addColumn<bool>("hasErrors");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        const QVariant none;
        QTest::newRow("code and detail")
            << json("{'code': 1001, 'detail': 'Token is invalid or expired'}") << QVariant(1001)
            << QVariant("Token is invalid or expired") << false << ""
            << "";
        // With several entries, only the first entry's message and reason are taken.
        QTest::newRow("errors") << json("{'errors': [{'message': 'm', 'reason': 'r'}, "
                                        "{'message': 'n', 'reason': 's'}]}")
                                << none << none << true << "m"
                                << "r";
        // An entry of the form state.key is looked into, and the first element of key supplies
        // message and reason.
        QTest::newRow("errors in state.key")
            << json("{'errors': [{'state': {'key': [{'message': 'Key not found.', 'reason': "
                    "'key_not_found'}]}}]}")
            << none << none << true << "Key not found."
            << "key_not_found";
        // A state without key gives empty message and reason, even though the entry itself has
        // message 'm'. Once state is there, the entry's own message is not used.
        QTest::newRow("state without key")
            << json("{'errors': [{'state': {}, 'message': 'm'}]}") << none << none << true << ""
            << "";
        // hasErrors is true whenever "errors" is present, whether it is an empty list or a text.
        QTest::newRow("no errors listed") << json("{'errors': []}") << none << none << true << ""
                                          << "";
        QTest::newRow("errors is a text") << json("{'errors': 'bad'}") << none << none << true << ""
                                          << "";
        // A code sent as a text is present but reads as 0; it is not converted.
        QTest::newRow("code as a text")
            << json("{'code': '1001'}") << QVariant(0) << none << false << ""
            << "";
        // A null detail counts as present and empty, unlike a missing one.
        QTest::newRow("detail null")
            << json("{'detail': null}") << none << QVariant("") << false << ""
            << "";
        QTest::newRow("nothing") << QByteArray("{}") << none << none << false << ""
                                 << "";
        // A body that is not JSON reaches the reader as an empty object, so every field keeps its
        // default.
        QTest::newRow("not JSON") << QByteArray("Bad Gateway") << none << none << false << ""
                                  << "";
    }

    void errorReply() {
        QFETCH(QByteArray, body);
        QFETCH(QVariant, code);
        QFETCH(QVariant, detail);
        const ErrorReply reply = ErrorReply::fromJson(bodyOf(body));
        QCOMPARE(reply.code.has_value(), code.isValid());
        // The optional is dereferenced only when the row expects a value.
        if (code.isValid())
            QCOMPARE(*reply.code, code.toInt());
        QCOMPARE(reply.detail.has_value(), detail.isValid());
        if (detail.isValid())
            QCOMPARE(*reply.detail, detail.toString());
        QTEST(reply.hasErrors, "hasErrors");
        QTEST(reply.message, "message");
        QTEST(reply.reason, "reason");
    }
};

// The tests need no widgets, so the test main runs without a GUI application.
QTEST_GUILESS_MAIN(TestReplies)
#include "tst_replies.moc"
