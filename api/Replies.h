#pragma once

// The service's replies read into plain records, without any I/O. Every reader takes the JSON
// the way the client always has: a member that is missing or of another type reads as an empty
// text, 0 or false, and nothing is checked beyond what the session acts on.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>
#include <utility>

namespace Replies {

// A record read from a reply, or why the reply gives none.
template <typename Record> class Parsed {
public:
    Parsed(Record record)
        : m_record(std::move(record)) {}
    static Parsed refused(const QString& reason) { return Parsed(reason); }

    explicit operator bool() const { return m_record.has_value(); }
    const Record& operator*() const { return *m_record; }
    const Record* operator->() const { return &*m_record; }
    // Empty when there is a record.
    QString reason() const { return m_reason; }

private:
    explicit Parsed(const QString& reason)
        : m_reason(reason) {}
    std::optional<Record> m_record;
    QString m_reason;
};

// The body's top-level object; empty when the body is not a JSON object.
QJsonObject bodyOf(const QByteArray& body);
// The object "data" that wraps most replies; empty when there is none.
QJsonObject dataOf(const QByteArray& body);

// One location of the server list ("data"."items"[n]). Every item gives a record, even one that
// is not an object: the list is taken as it comes.
struct ServerItem {
    int id = 0; // an integral number within int's range; anything else, 1.5 or 1e10, is 0
    QString ip;
    QString city;
    QString countryIcon;    // "icon": where its flag image is
    QVariantList ways;      // "ways" element by element as received; empty when not an array
    bool isDefault = false; // "is_default" true; anything else is false
    QString countryCode;    // "country_code"

    static ServerItem fromJson(const QJsonObject& item);
};

// "data" of the server list: "items" in their order, duplicates included (the model keeps the
// first); no items when "items" is not an array.
struct ServerListReply {
    QVector<ServerItem> items;

    static ServerListReply fromJson(const QJsonObject& data);
};

// "data" of the IP detector: "ip" and, inside the object "city", "country_name", "city" and
// "icon". Without "city" only the IP is known.
struct IpReply {
    QString ip;
    QString country;
    QString city;
    QString countryIcon;

    static IpReply fromJson(const QJsonObject& data);
};

// "data" of the service clock: "now", ISO 8601 with milliseconds; null when it is not one.
struct TimeReply {
    QDateTime now;

    static TimeReply fromJson(const QJsonObject& data);
};

// "data" of an access code's details. Only an active code gives a record: the session logs in
// with nothing else.
struct CodeReply {
    QString key;
    int id = 0; // read like a server's id
    bool canActivate = false;
    QDateTime activeTill; // "active_till", ISO 8601 with milliseconds; null when it is not one

    // Refused when data is empty or "is_active" is not true.
    static Parsed<CodeReply> fromJson(const QJsonObject& data);
};

// A pair of tokens: "data" of both obtain endpoints, the whole body of the refresh endpoint.
struct TokenReply {
    QString access;
    QString refresh;

    // Refused only when the object is empty: one that lacks a token gives an empty one.
    static Parsed<TokenReply> fromJson(const QJsonObject& tokens);
};

// "data" of the OpenVPN profile answer: "username", "password" and "config_file" of the object
// "config".
struct ProfileReply {
    QString username;
    QString password;
    QByteArray configFile; // UTF-8, exactly as received; empty when not a text

    static ProfileReply fromJson(const QJsonObject& data);
};

// The body of a failed exchange. Each part is read only when its member is there, so that it
// replaces what the network layer said only then.
struct ErrorReply {
    std::optional<int> code;       // "code", read like a server's id
    std::optional<QString> detail; // "detail"
    // "errors": its first element, or that element's "state"."key"[0] when it has "state".
    bool hasErrors = false;
    QString message;
    QString reason;

    static ErrorReply fromJson(const QJsonObject& body);
};

} // namespace Replies
