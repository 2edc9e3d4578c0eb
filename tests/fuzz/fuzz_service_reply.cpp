// A body the service sends, success or error, as the client reads it. The same bytes go to each
// reader, since every endpoint's body is JSON with its own members:
//   - the log's redaction of a body (what every error body and debug line goes through);
//   - the connect answer, through OVPNProfileWriter::writeProfile: JSON, profile filter, file;
//   - the records every reply is read into (api/Replies.h, what SettingsController's handlers and
//     Requests' error reading use), and those the server list, IP and access-code replies fill
//     from them (VpnServer in a ServerModel, IpInfo, CodeInfo).
#include "FuzzSupport.h"
#include "api/CodeInfo.h"
#include "api/IpInfo.h"
#include "api/Replies.h"
#include "connect/OVPNConnection.h"
#include "connect/OVPNProfileWriter.h"
#include "connect/ProfileFilter.h"
#include "platform/IcmpEcho.h"
#include "servers/PingService.h"
#include "servers/ServerModel.h"
#include "servers/VpnServer.h"
#include "settings/AppSettings.h"
#include "settings/LogsWriter.h"
#include "settings/Secrets.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Echoes never leave the process: the records would measure their servers' addresses.
class SilentEchoes : public Platform::EchoSource {
public:
    void sendEcho(const QHostAddress&, int, QObject*, Done) override {}
};

enum class Secret { None, Code, Token };

// The members whose strings the log must never show whole, whatever their nesting.
Secret secretOf(const QString& name) {
    static const QStringList codes{"authCode", "code", "key", "access_code"};
    static const QStringList tokens{"access",        "refresh",     "token",       "access_token",
                                    "refresh_token", "accessToken", "refreshToken"};
    if (codes.contains(name, Qt::CaseInsensitive))
        return Secret::Code;
    if (tokens.contains(name, Qt::CaseInsensitive))
        return Secret::Token;
    return Secret::None;
}

void compareRedacted(const QJsonValue& in, const QJsonValue& out, Secret secret,
                     const QString& path) {
    const QString where =
        path + ": " +
        QString::fromUtf8(QJsonDocument(QJsonArray{in, out}).toJson(QJsonDocument::Compact));
    if (in.isObject()) {
        FUZZ_CHECK(out.isObject(), where);
        const QJsonObject a = in.toObject();
        const QJsonObject b = out.toObject();
        FUZZ_CHECK(a.keys() == b.keys(), where);
        for (const QString& key : a.keys())
            compareRedacted(a.value(key), b.value(key), secretOf(key), path + "/" + key);
    } else if (in.isArray()) {
        FUZZ_CHECK(out.isArray(), where);
        const QJsonArray a = in.toArray();
        const QJsonArray b = out.toArray();
        FUZZ_CHECK(a.size() == b.size(), where);
        for (int i = 0; i < a.size(); ++i)
            compareRedacted(a.at(i), b.at(i), secret, path + "/" + QString::number(i));
    } else if (in.isString() && secret == Secret::Code) {
        const QString code = in.toString();
        const QString shown = out.toString();
        FUZZ_CHECK(out.isString() && shown.size() == code.size(), where);
        // At most three characters at each end stay, and never more than half of the code.
        int visible = 0;
        for (int i = 0; i < code.size(); ++i) {
            if (shown[i] == '*')
                continue;
            ++visible;
            FUZZ_CHECK(shown[i] == code[i] && (i < 3 || i >= code.size() - 3), where);
        }
        FUZZ_CHECK(visible * 2 <= code.size(), where);
    } else if (in.isString() && secret == Secret::Token) {
        static const QRegularExpression fingerprint("^sha256:[0-9a-f]{4}$");
        const QString token = in.toString();
        FUZZ_CHECK(token.isEmpty() ? out.toString().isEmpty()
                                   : fingerprint.match(out.toString()).hasMatch(),
                   where);
    } else {
        FUZZ_CHECK(in == out, where);
    }
}

void checkRedaction(const QByteArray& body) {
    const QByteArray logged = Secrets::redactJson(body);
    QJsonParseError error;
    const QJsonDocument in = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        FUZZ_CHECK(logged == body, QString::fromUtf8(logged));
        return;
    }
    const QJsonDocument out = QJsonDocument::fromJson(logged, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError, QString::fromUtf8(logged));
    compareRedacted(in.isArray() ? QJsonValue(in.array()) : QJsonValue(in.object()),
                    out.isArray() ? QJsonValue(out.array()) : QJsonValue(out.object()),
                    Secret::None, "");
}

void checkProfileAnswer(const QByteArray& body) {
    static OVPNConnection connection;
    OVPNProfileWriter writer(&connection);
    connection.configFile.clear();
    const bool written = writer.writeProfile(body);

    const Replies::ProfileReply reply = Replies::ProfileReply::fromJson(Replies::dataOf(body));
    const QByteArray& profile = reply.configFile;
    const ProfileFilter::Verdict verdict = ProfileFilter::check(profile);
    const QString what = writer.lastError() + " / " + verdict.reason;
    FUZZ_CHECK(connection.username == reply.username, what);
    FUZZ_CHECK(connection.password == reply.password, what);
    FUZZ_CHECK(written == verdict.accepted, what);
    if (written) {
        FUZZ_CHECK(writer.lastError().isEmpty(), what);
        FUZZ_CHECK(connection.configFile == AppSettings::configFileName(), what);
        QFile file(connection.configFile);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == profile, what);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        FUZZ_CHECK(!(file.permissions() & others), what);
    } else {
        FUZZ_CHECK(writer.lastError().contains(QString("line %1: ").arg(verdict.line)), what);
        FUZZ_CHECK(connection.configFile.isEmpty(), what);
    }
}

// A text member reads as its text, and anything else as an empty one.
bool readAsText(const QJsonValue& member, const QString& read) {
    return read == (member.isString() ? member.toString() : QString());
}

void checkRecords(const QByteArray& body) {
    const QJsonObject data = Replies::dataOf(body);

    // The server list, as onServerListReceived takes it.
    ServerModel model;
    QSet<int> ids;
    const Replies::ServerListReply list = Replies::ServerListReply::fromJson(data);
    const QJsonValue items = data.value("items");
    FUZZ_CHECK(list.items.size() == (items.isArray() ? items.toArray().size() : 0), QString());
    for (const Replies::ServerItem& item : list.items) {
        auto* server = new VpnServer(item);
        FUZZ_CHECK(server->id() == item.id && server->ip() == item.ip &&
                       server->countryIcon() == item.countryIcon,
                   item.ip);
        const bool added = model.addServer(server);
        FUZZ_CHECK(added == !ids.contains(server->id()), QString::number(server->id()));
        ids.insert(server->id());
        if (!added)
            delete server;
    }
    FUZZ_CHECK(model.rowCount(QModelIndex()) == ids.size(), QString());
    for (int row = 0; row < model.rowCount(QModelIndex()); ++row)
        for (int role : model.roleNames().keys())
            model.data(model.index(row), role);

    // The IP reply, as onIpInfoReceived takes it.
    const Replies::IpReply reply = Replies::IpReply::fromJson(data);
    FUZZ_CHECK(readAsText(data.value("ip"), reply.ip), reply.ip);
    IpInfo ip;
    ip.setCurrentIP(reply.ip);
    ip.setCurrentCountry(reply.country);
    ip.setCurrentCity(reply.city);
    ip.setCurrentCountryIcon(reply.countryIcon);
    FUZZ_CHECK(ip.currentIP() == reply.ip, ip.currentIP());

    // The access code's details, as onCodeInfoResponceReceived takes them; the code itself
    // goes to the settings file and is left out.
    const auto accepted = Replies::CodeReply::fromJson(data);
    FUZZ_CHECK(bool(accepted) == (!data.isEmpty() && data.value("is_active") == QJsonValue(true)),
               accepted.reason());
    CodeInfo code;
    if (accepted) {
        FUZZ_CHECK(readAsText(data.value("key"), accepted->key), accepted->key);
        code.setId(accepted->id);
        code.setCanActivate(accepted->canActivate);
        code.setValidTill(accepted->activeTill);
        code.setIsActive(true);
    }
    code.validTill();
    qint64 seconds = 0;
    memcpy(&seconds, body.constData(), size_t(qMin(body.size(), int(sizeof seconds))));
    CodeInfo::remainingText(seconds);

    // Tokens: the "data" of both obtain endpoints, the whole body of the refresh endpoint.
    for (const QJsonObject& tokens : {data, Replies::bodyOf(body)}) {
        const auto pair = Replies::TokenReply::fromJson(tokens);
        FUZZ_CHECK(bool(pair) == !tokens.isEmpty(), pair.reason());
        if (pair)
            FUZZ_CHECK(readAsText(tokens.value("access"), pair->access) &&
                           readAsText(tokens.value("refresh"), pair->refresh),
                       QString());
    }
    Replies::TimeReply::fromJson(data);

    // An error body, as Requests reads it.
    const QJsonObject whole = Replies::bodyOf(body);
    const Replies::ErrorReply error = Replies::ErrorReply::fromJson(whole);
    FUZZ_CHECK(error.code.has_value() == whole.contains("code"), QString());
    FUZZ_CHECK(error.detail.has_value() == whole.contains("detail"), QString());
    FUZZ_CHECK(error.hasErrors == whole.contains("errors"), QString());
    if (!error.hasErrors)
        FUZZ_CHECK(error.message.isEmpty() && error.reason.isEmpty(), error.message);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start();
    // The favourites file lives in the working directory.
    FuzzSupport::enterPrivateHome(argc, argv);
    static SilentEchoes echoes;
    PingService::setEchoSource(&echoes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body = FuzzSupport::bytes(data, size);
    checkRedaction(body);
    checkProfileAnswer(body);
    checkRecords(body);
    // The log keeps its last lines; emptied, each run frees what it allocated and libFuzzer's
    // leak check stays quiet, which keeps it fast.
    LogsWriter::savedLogs.clear();
    return 0;
}
