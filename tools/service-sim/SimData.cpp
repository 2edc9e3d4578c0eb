/*
 * Turns the JSON catalogue text into AccessCode and ServerLocation lists, draws a small three-band
 * PNG flag for each country code, fills {{NAME}} placeholders in a profile template and formats
 * times as ISO 8601 in UTC. Both parsers use parseRoot, which requires a top-level object holding
 * a named array. They write their output only after every entry has passed, so a failed parse
 * leaves the caller's vector as it was. The functions keep no state between calls, and drawFlags
 * keeps colour choices unique only within one call.
 */
#include "SimData.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <set>
#include <tuple>

namespace tarn::simdata {
namespace {

// Any parse failure reports Qt's message and the byte offset. A document that is valid JSON but
// not an object gives an empty object from doc.object(), so it fails the array check with "missing
// array" instead.
bool parseRoot(const std::string& json, const char* member, QJsonArray& out, std::string& error) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = "invalid JSON: " + parseError.errorString().toStdString() + " at offset " +
                std::to_string(parseError.offset);
        return false;
    }
    if (!doc.object().value(member).isArray()) {
        error = std::string("missing array \"") + member + "\"";
        return false;
    }
    out = doc.object().value(member).toArray();
    return true;
}

// Stable across runs so a profile server's password file can be written once.
std::string derivedPassword(const std::string& key) {
    // Takes the first 20 lowercase hex characters of SHA-256 over the fixed prefix joined to the
    // key, so equal keys always give equal passwords.
    return QCryptographicHash::hash(QByteArray::fromStdString("tarn-sim:" + key),
                                    QCryptographicHash::Sha256)
        .toHex()
        .left(20)
        .toStdString();
}

} // namespace

bool parseCodes(const std::string& json, std::chrono::system_clock::time_point now,
                std::vector<AccessCode>& out, std::string& error) {
    QJsonArray items;
    if (!parseRoot(json, "codes", items, error))
        return false;
    std::vector<AccessCode> codes;
    std::set<std::string> seen;
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        AccessCode c;
        c.key = o.value("key").toString().toStdString();
        // An empty or repeated key stops the whole parse; out keeps its old contents because codes
        // is only moved into it at the end.
        if (c.key.empty() || !seen.insert(c.key).second) {
            error = "code without key or listed twice: " + c.key;
            return false;
        }
        c.id = o.value("id").toInt();
        // Missing members take defaults: active unless is_active is false, not activatable, no
        // connection limit and no devices.
        c.isActive = o.value("is_active").toBool(true);
        c.canActivate = o.value("can_activate").toBool(false);
        // Fractional days are kept, so 1.5 becomes 129600 seconds after now. A missing active_days
        // gives activeTill equal to now, which keyInfo and profile treat as already ended because
        // they need activeTill to be after the service clock.
        const double days = o.value("active_days").toDouble(0);
        c.activeTill = now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                 std::chrono::duration<double>(days * 86400.0));
        c.connectionLimit = o.value("connection_limit").toInt(0);
        for (const QJsonValue& dev : o.value("devices").toArray())
            c.devices.push_back(dev.toString().toStdString());
        // The default username is built from the id, so id 7 gives "tarn-7"; the default password
        // comes from derivedPassword.
        c.vpnUsername =
            o.value("vpn_username").toString(QString("tarn-%1").arg(c.id)).toStdString();
        c.vpnPassword = o.value("vpn_password")
                            .toString(QString::fromStdString(derivedPassword(c.key)))
                            .toStdString();
        codes.push_back(std::move(c));
    }
    out = std::move(codes);
    return true;
}

bool parseServers(const std::string& json, std::vector<ServerLocation>& out, std::string& error) {
    QJsonArray items;
    if (!parseRoot(json, "servers", items, error))
        return false;
    std::vector<ServerLocation> servers;
    std::set<int> ids;
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        ServerLocation s;
        s.id = o.value("id").toInt();
        s.ip = o.value("ip").toString().toStdString();
        s.city = o.value("city").toString().toStdString();
        // Lower-cased because the flag route only matches lower-case letters and flags are keyed
        // by this value.
        s.countryCode = o.value("country_code").toString().toLower().toStdString();
        s.countryName = o.value("country_name").toString().toStdString();
        s.isDefault = o.value("is_default").toBool(false);
        // A present "ways" member replaces the default {"openvpn"} outright, so an empty array
        // leaves the server with no ways, and it drops out of any list filtered by ways.
        if (o.contains("ways")) {
            s.ways.clear();
            for (const QJsonValue& w : o.value("ways").toArray())
                s.ways.push_back(w.toString().toStdString());
        }
        // A missing id reads as 0, so two entries without ids count as listed twice.
        if (!ids.insert(s.id).second) {
            error = "server id listed twice: " + std::to_string(s.id);
            return false;
        }
        servers.push_back(std::move(s));
    }
    out = std::move(servers);
    return true;
}

std::map<std::string, std::string> drawFlags(const std::vector<std::string>& countryCodes) {
    static const QColor palette[] = {
        QColor("#d52b1e"), QColor("#ffffff"), QColor("#0039a6"), QColor("#000000"),
        QColor("#ffce00"), QColor("#009246"), QColor("#ff8200"), QColor("#6cace4"),
        QColor("#7a1f3d"), QColor("#8a8d8f"),
    };
    constexpr unsigned paletteSize = sizeof palette / sizeof palette[0];
    std::map<std::string, std::string> flags;
    std::set<std::tuple<unsigned, unsigned, unsigned, bool>> used;
    // Codes are deduplicated and visited in sorted order, so when two countries hash to the same
    // look, the one that sorts first keeps it.
    for (const std::string& cc : std::set<std::string>(countryCodes.begin(), countryCodes.end())) {
        // 32-bit FNV-1a over the code's bytes.
        unsigned h = 2166136261u;
        for (unsigned char ch : cc)
            h = (h ^ ch) * 16777619u;
        // Walk on from the hash until this arrangement is not taken by another country.
        std::tuple<unsigned, unsigned, unsigned, bool> look;
        for (;; ++h) {
            const unsigned a = h % paletteSize;
            // The offset 1 + (h/10)%9 lies in 1..9, so b never equals a; c is only kept apart from
            // b and may repeat a. Example h = 12345: a = 5, b = (5+1+1)%10 = 7, c = 123%10 = 3,
            // and (h/1000)%2 = 0 gives horizontal bands.
            const unsigned b = (a + 1 + (h / paletteSize) % (paletteSize - 1)) % paletteSize;
            unsigned c = (h / 100) % paletteSize;
            if (c == b)
                c = (c + 1) % paletteSize;
            look = {a, b, c, (h / 1000) % 2 == 1};
            // A look already given to an earlier code moves h one step on and the look is derived
            // again.
            if (used.insert(look).second)
                break;
        }
        QImage image(48, 36, QImage::Format_RGB32);
        QPainter painter(&image);
        const bool vertical = std::get<3>(look);
        const QColor bands[] = {palette[std::get<0>(look)], palette[std::get<1>(look)],
                                palette[std::get<2>(look)]};
        for (int i = 0; i < 3; ++i) {
            // The 48×36 image is split into three 16-pixel columns or three 12-pixel rows.
            const QRect r = vertical ? QRect(i * 16, 0, 16, 36) : QRect(0, i * 12, 48, 12);
            painter.fillRect(r, bands[i]);
        }
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The PNG bytes are held in a std::string, ready to be served as the reply body.
        flags[cc] = png.toStdString();
    }
    return flags;
}

std::string fillTemplate(const std::string& text,
                         const std::map<std::string, std::string>& values) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find("{{", pos);
        // With no "{{" left, or no "}}" after it, the rest of text is copied unchanged.
        const size_t close = open == std::string::npos ? open : text.find("}}", open + 2);
        if (close == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        // Example: "a{{X}}b" with X mapped to "1": open = 1, close = 4, the name is "X", "a" and
        // "1" are appended, pos becomes 6, then no "{{" remains and "b" follows, giving "a1b".
        auto it = values.find(text.substr(open + 2, close - open - 2));
        out.append(text, pos, open - pos);
        if (it != values.end()) {
            out += it->second;
            pos = close + 2;
        } else {
            out += "{{";
            // An unknown name keeps its "{{" and scanning resumes just after it, so "{{Y}}" with
            // no Y is copied as written.
            pos = open + 2;
        }
    }
    return out;
}

std::string isoUtc(std::chrono::system_clock::time_point t) {
    // duration_cast truncates toward zero, dropping any sub-millisecond part.
    const qint64 ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

} // namespace tarn::simdata
