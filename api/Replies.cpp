/*
 * Reads the service's JSON replies into plain records without any I/O. bodyOf and dataOf turn raw
 * bytes into the top-level or "data" object, and each record's fromJson then reads members by
 * name. Readers whose record the session depends on return a Parsed value, which holds either the
 * record or a refusal reason. Missing or mistyped members fall back to empty values instead of
 * failing.
 */
#include "api/Replies.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Replies {

QJsonObject bodyOf(const QByteArray& body) {
    // A malformed body gives a null document, and object() of a null or array document is empty,
    // so every reader then sees only missing members.
    return QJsonDocument::fromJson(body).object();
}

QJsonObject dataOf(const QByteArray& body) {
    return bodyOf(body).value("data").toObject();
}

ServerItem ServerItem::fromJson(const QJsonObject& item) {
    ServerItem server;
    // toInt() gives 0 for a fractional number or one outside int's range, as well as for a missing
    // member.
    server.id = item.value("id").toInt();
    server.ip = item.value("ip").toString();
    server.city = item.value("city").toString();
    server.countryIcon = item.value("icon").toString();
    server.ways = item.value("ways").toArray().toVariantList();
    // Only a JSON true gives true; a string "true" or 1 reads as false.
    server.isDefault = item.value("is_default").toBool(false);
    server.countryCode = item.value("country_code").toString();
    return server;
}

ServerListReply ServerListReply::fromJson(const QJsonObject& data) {
    ServerListReply list;
    const QJsonArray items = data.value("items").toArray();
    // One record per array element: an element that is not an object still yields a record with
    // default fields.
    list.items.reserve(items.size());
    for (const QJsonValue& item : items)
        list.items << ServerItem::fromJson(item.toObject());
    return list;
}

IpReply IpReply::fromJson(const QJsonObject& data) {
    const QJsonObject city = data.value("city").toObject();
    IpReply ip;
    ip.ip = data.value("ip").toString();
    ip.country = city.value("country_name").toString();
    ip.city = city.value("city").toString();
    ip.countryIcon = city.value("icon").toString();
    return ip;
}

TimeReply TimeReply::fromJson(const QJsonObject& data) {
    // A missing or non-text "now" reads as an empty text, which parses to a null QDateTime.
    return TimeReply{QDateTime::fromString(data.value("now").toString(), Qt::ISODateWithMs)};
}

Parsed<CodeReply> CodeReply::fromJson(const QJsonObject& data) {
    // An empty object is refused for lacking details before the activity test, which would
    // otherwise give the less precise reason.
    if (data.isEmpty())
        return Parsed<CodeReply>::refused(QStringLiteral("the reply holds no details"));
    if (!data.value("is_active").toBool(false))
        return Parsed<CodeReply>::refused(QStringLiteral("the code is not active"));
    CodeReply code;
    code.key = data.value("key").toString();
    code.id = data.value("id").toInt();
    code.canActivate = data.value("can_activate").toBool();
    code.activeTill =
        QDateTime::fromString(data.value("active_till").toString(), Qt::ISODateWithMs);
    return code;
}

Parsed<TokenReply> TokenReply::fromJson(const QJsonObject& tokens) {
    if (tokens.isEmpty())
        return Parsed<TokenReply>::refused(QStringLiteral("the reply holds no tokens"));
    // The record converts implicitly to an accepted Parsed; a missing token becomes an empty text.
    return TokenReply{tokens.value("access").toString(), tokens.value("refresh").toString()};
}

ProfileReply ProfileReply::fromJson(const QJsonObject& data) {
    const QJsonObject config = data.value("config").toObject();
    ProfileReply profile;
    profile.username = config.value("username").toString();
    profile.password = config.value("password").toString();
    profile.configFile = config.value("config_file").toString().toUtf8();
    return profile;
}

ErrorReply ErrorReply::fromJson(const QJsonObject& body) {
    ErrorReply error;
    // contains() separates absent from present: a "code" that is null or not a number still sets
    // code, to 0.
    if (body.contains("code"))
        error.code = body.value("code").toInt();
    if (body.contains("detail"))
        error.detail = body.value("detail").toString();
    if (body.contains("errors")) {
        // With "errors" empty or not an array, at(0) is undefined and its object empty, so message
        // and reason stay empty while hasErrors is still set.
        const QJsonObject first = body.value("errors").toArray().at(0).toObject();
        // For {"errors":[{"state":{"key":[{"message":"m","reason":"r"}]}}]} the source is the
        // inner object, giving message "m" and reason "r".
        const QJsonObject source =
            first.contains("state")
                ? first.value("state").toObject().value("key").toArray().at(0).toObject()
                : first;
        error.hasErrors = true;
        error.message = source.value("message").toString();
        error.reason = source.value("reason").toString();
    }
    return error;
}

} // namespace Replies
