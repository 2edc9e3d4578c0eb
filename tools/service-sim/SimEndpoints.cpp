/*
 * Routes each request by its normalised path and method to a handler that reads or changes the
 * shared SimState and writes a JSON reply. simapi::answer walks the endpoints() table in order.
 * The first path that matches with the right method runs its handler with a Call that bundles the
 * state, the request, its recorded copy, the path capture and the response. A matching API path
 * with another method gets 405, and no match gets 404. Handlers lock sim.m themselves after any
 * body parsing, and issueTokens relies on that lock. The token endpoints add to sim.tokens and to
 * each code's device list, and the profile endpoint reads both to decide access.
 */
#include "SimEndpoints.h"

#include "SimState.h"

#include <httplib.h>

#include <openssl/rand.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <regex>

namespace tarn {
namespace {

using Clock = std::chrono::system_clock;

// Values of the "code" member in 401 bodies: 1001 for a token that is unknown, of the wrong kind
// or expired, and 1002 when no Authorization header is sent.
constexpr int codeTokenInvalid = 1001;
constexpr int codeTokenMissing = 1002;

std::string randomToken() {
    // 24 random bytes become 48 lowercase hex characters, two per byte with the high nibble first.
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        std::abort(); // no usable randomness means no usable simulator
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Parses a request body that must be a JSON object.
bool bodyObject(const std::string& body, QJsonObject& out) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

using simapi::reply;

// Serialises the object compactly, then the string overload sets the status and the JSON content
// type.
void reply(httplib::Response& res, int status, const QJsonObject& body) {
    reply(res, status, compact(body));
}

// Success bodies wrap their payload as {"data": ...}; refresh answers without this wrapper.
void replyData(httplib::Response& res, const QJsonObject& data) {
    reply(res, 200, QJsonObject{{"data", data}});
}

// Caller holds sim.m.
QJsonObject issueTokens(SimState& sim, bool fromCode, const std::string& code,
                        const std::string& device) {
    const Clock::time_point t = sim.now();
    // Before issuing, every token whose expiry has passed on the service clock is removed, so
    // stale tokens do not pile up in sim.tokens.
    for (auto it = sim.tokens.begin(); it != sim.tokens.end();)
        it = it->second.expires <= t ? sim.tokens.erase(it) : std::next(it);
    const std::string access = randomToken(), refresh = randomToken();
    // Stores two entries keyed by their random strings. They share the origin (code or device
    // login), the code and the device, but each expiry comes from the lifetime in sim.opt at this
    // moment.
    sim.tokens[access] = {false, fromCode, code, device, t + sim.opt.accessTokenLifetime};
    sim.tokens[refresh] = {true, fromCode, code, device, t + sim.opt.refreshTokenLifetime};
    return {{"access", QString::fromStdString(access)},
            {"refresh", QString::fromStdString(refresh)}};
}

// Holds references into the request being answered, so a Call is valid only for the duration of
// one handler call.
struct Call {
    SimState& sim;
    const httplib::Request& req;
    const RecordedRequest& rec;
    const std::string& captured; // the key or country code in the path; empty when none
    httplib::Response& res;
};

void ipDetector(const Call& call) {
    SimState& sim = call.sim;
    std::lock_guard<std::mutex> lock(sim.m);
    const QJsonObject city{
        {"country_name", QString::fromStdString(sim.ipLocation.countryName)},
        {"city", QString::fromStdString(sim.ipLocation.city)},
        {"country_code", QString::fromStdString(sim.ipLocation.countryCode)},
        {"icon", QString::fromStdString(sim.flagUrl(sim.ipLocation.countryCode))}};
    // ip is the caller's recorded address, while the location is the same configured one for every
    // caller.
    replyData(call.res, {{"ip", QString::fromStdString(call.rec.remoteAddr)}, {"city", city}});
}

void serviceTime(const Call& call) {
    SimState& sim = call.sim;
    std::lock_guard<std::mutex> lock(sim.m);
    replyData(call.res, {{"now", QString::fromStdString(simdata::isoUtc(sim.now()))}});
}

void serverList(const Call& call) {
    SimState& sim = call.sim;
    // Read before taking the lock. An empty or absent ways parameter lists every server; otherwise
    // only servers whose ways contain that exact string are kept, and count is the number kept.
    const std::string way = call.req.get_param_value("ways");
    std::lock_guard<std::mutex> lock(sim.m);
    QJsonArray items;
    for (const ServerLocation& s : sim.servers) {
        if (!way.empty() && std::find(s.ways.begin(), s.ways.end(), way) == s.ways.end())
            continue;
        QJsonArray ways;
        for (const std::string& w : s.ways)
            ways.append(QString::fromStdString(w));
        items.append(QJsonObject{{"id", s.id},
                                 {"ip", QString::fromStdString(s.ip)},
                                 {"city", QString::fromStdString(s.city)},
                                 {"country_code", QString::fromStdString(s.countryCode)},
                                 {"country_name", QString::fromStdString(s.countryName)},
                                 {"ways", ways},
                                 {"icon", QString::fromStdString(sim.flagUrl(s.countryCode))},
                                 {"is_default", s.isDefault}});
    }
    replyData(call.res, {{"count", items.size()}, {"items", items}});
}

void keyInfo(const Call& call) {
    SimState& sim = call.sim;
    const std::string& key = call.captured;
    std::lock_guard<std::mutex> lock(sim.m);
    const AccessCode* c = sim.findCode(key);
    if (!c) {
        reply(call.res, 404, ServiceSim::detailBody("Not found."));
        return;
    }
    // is_active is false when the code is switched off or its activeTill is not after the service
    // clock, which setClockOffset can move.
    replyData(call.res, {{"key", QString::fromStdString(c->key)},
                         {"id", c->id},
                         {"is_active", c->isActive && c->activeTill > sim.now()},
                         {"can_activate", c->canActivate},
                         {"active_till", QString::fromStdString(simdata::isoUtc(c->activeTill))}});
}

// Reads the device member shared by both token endpoints; answers the error itself.
bool deviceOf(const Call& call, QJsonObject& body, std::string& device) {
    if (!bodyObject(call.req.body, body)) {
        reply(call.res, 400,
              ServiceSim::detailBody("JSON parse error - the body is not a JSON object"));
        return false;
    }
    if (!body.value("device").isObject()) {
        reply(call.res, 400,
              ServiceSim::errorsBody("The device field is required.", "device_required"));
        return false;
    }
    // A device object without a string key yields an empty device key, which is still accepted.
    device = body.value("device").toObject().value("key").toString().toStdString();
    return true;
}

void obtainDevice(const Call& call) {
    SimState& sim = call.sim;
    QJsonObject body;
    std::string device;
    if (!deviceOf(call, body, device))
        return;
    std::lock_guard<std::mutex> lock(sim.m);
    // Device logins carry no code, so their tokens pass profile only while strict binding is off,
    // and the device is not added to any code's list.
    replyData(call.res, issueTokens(sim, false, {}, device));
}

void obtainKey(const Call& call) {
    SimState& sim = call.sim;
    QJsonObject body;
    std::string device;
    if (!deviceOf(call, body, device))
        return;
    // Missing, non-string and empty keys all get the same 400.
    if (!body.value("key").isString() || body.value("key").toString().isEmpty()) {
        reply(call.res, 400, ServiceSim::keyStateErrorsBody("This field is required.", "required"));
        return;
    }
    const std::string key = body.value("key").toString().toStdString();
    std::lock_guard<std::mutex> lock(sim.m);
    AccessCode* c = sim.findCode(key);
    if (!c) {
        reply(call.res, 400, ServiceSim::keyStateErrorsBody("Key not found.", "key_not_found"));
        return;
    }
    const bool known = std::find(c->devices.begin(), c->devices.end(), device) != c->devices.end();
    // A device already on the list always gets in, and a new one is refused once the list is full.
    // Example: with limit 2 and devices A and B, A logs in again but C gets 403. A limit of 0
    // never refuses.
    if (!known && c->connectionLimit > 0 &&
        static_cast<int>(c->devices.size()) >= c->connectionLimit) {
        reply(call.res, 403,
              ServiceSim::errorsBody("The maximum number of devices for this key has been reached.",
                                     "connections_limit"));
        return;
    }
    // The device stays on the code's list; it is not removed when its tokens expire.
    if (!known)
        c->devices.push_back(device);
    // An ended code still logs in; its key info then says it is not active.
    replyData(call.res, issueTokens(sim, true, key, device));
}

void refresh(const Call& call) {
    SimState& sim = call.sim;
    QJsonObject body;
    if (!bodyObject(call.req.body, body)) {
        reply(call.res, 400,
              ServiceSim::detailBody("JSON parse error - the body is not a JSON object"));
        return;
    }
    const std::string presented = body.value("refresh").toString().toStdString();
    std::lock_guard<std::mutex> lock(sim.m);
    auto it = sim.tokens.find(presented);
    // Unknown strings, access tokens and expired refresh tokens all fail alike with 401.
    if (it == sim.tokens.end() || !it->second.isRefresh || it->second.expires <= sim.now()) {
        reply(call.res, 401, ServiceSim::codeBody(codeTokenInvalid, "Token is invalid or expired"));
        return;
    }
    // Copied because erase invalidates the iterator; the new pair keeps the old origin, code and
    // device.
    const IssuedToken old = it->second;
    sim.tokens.erase(it); // refresh tokens are single-use
    // Answered as a bare {access, refresh} object, not inside "data".
    reply(call.res, 200, issueTokens(sim, old.fromCode, old.code, old.device));
}

void profile(const Call& call) {
    SimState& sim = call.sim;
    const std::string& key = call.captured;
    const std::string auth = call.rec.header("Authorization");
    if (auth.empty()) {
        reply(call.res, 401,
              ServiceSim::codeBody(codeTokenMissing,
                                   "Authentication credentials were not provided."));
        return;
    }
    // A header that does not start with exactly "Bearer " leaves bearer empty, which matches no
    // token and ends in 401 below.
    const std::string bearer = auth.rfind("Bearer ", 0) == 0 ? auth.substr(7) : std::string();
    QJsonObject body;
    // Parsed before taking sim.m; a bad body is only reported after every token, key, expiry and
    // device check has passed.
    const bool bodyOk = bodyObject(call.req.body, body);

    std::lock_guard<std::mutex> lock(sim.m);
    auto tok = sim.tokens.find(bearer);
    if (tok == sim.tokens.end() || tok->second.isRefresh || tok->second.expires <= sim.now()) {
        reply(call.res, 401,
              ServiceSim::codeBody(codeTokenInvalid, "Given token not valid for any token type"));
        return;
    }
    const AccessCode* c = sim.findCode(key);
    if (!c) {
        reply(call.res, 404, ServiceSim::detailBody("Not found."));
        return;
    }
    // A code token opens only its own code; a device token opens any code unless strict binding is
    // on.
    if ((tok->second.fromCode && tok->second.code != key) ||
        (sim.strictBinding && !tok->second.fromCode)) {
        reply(call.res, 403,
              ServiceSim::errorsBody("This token does not belong to the key.", "wrong_key"));
        return;
    }
    if (!c->isActive || c->activeTill <= sim.now()) {
        reply(call.res, 403,
              ServiceSim::errorsBody("The key is not active or has expired.", "key_expired"));
        return;
    }
    const std::string& device = tok->second.device;
    // Checked again because the catalogue can change between login and this request. The device of
    // a device-login token counts as new unless it also logged in with this code.
    if (c->connectionLimit > 0 &&
        std::find(c->devices.begin(), c->devices.end(), device) == c->devices.end() &&
        static_cast<int>(c->devices.size()) >= c->connectionLimit) {
        reply(call.res, 403,
              ServiceSim::errorsBody("The maximum number of devices for this key has been reached.",
                                     "connections_limit"));
        return;
    }
    if (!bodyOk) {
        reply(call.res, 400,
              ServiceSim::detailBody("JSON parse error - the body is not a JSON object"));
        return;
    }
    // Any JSON number passes this check; strings and missing members get 400.
    if (!body.value("server").isDouble()) {
        reply(call.res, 400, ServiceSim::errorsBody("A server id is required.", "server_required"));
        return;
    }
    const int serverId = body.value("server").toInt();
    auto s = std::find_if(sim.servers.begin(), sim.servers.end(),
                          [&](const ServerLocation& x) { return x.id == serverId; });
    if (s == sim.servers.end()) {
        reply(call.res, 404, ServiceSim::errorsBody("Server not found.", "server_not_found"));
        return;
    }
    // Template placeholders. REMOTE_HOST is profileRemoteHost when that is set and the chosen
    // server's ip otherwise, and CA_PEM embeds the CA certificate text.
    const std::map<std::string, std::string> values{
        {"REMOTE_HOST", sim.opt.profileRemoteHost.empty() ? s->ip : sim.opt.profileRemoteHost},
        {"REMOTE_PORT", std::to_string(sim.opt.profileRemotePort)},
        {"PROTO", sim.opt.profileProto},
        {"USERNAME", c->vpnUsername},
        {"PASSWORD", c->vpnPassword},
        {"SERVER_ID", std::to_string(s->id)},
        {"CITY", s->city},
        {"COUNTRY_CODE", s->countryCode},
        {"ACCESS_CODE", c->key},
        {"CA_PEM", sim.tls.caPem}};
    const QJsonObject config{{"username", QString::fromStdString(c->vpnUsername)},
                             {"password", QString::fromStdString(c->vpnPassword)},
                             {"config_file", QString::fromStdString(simdata::fillTemplate(
                                                 sim.profileTemplate, values))}};
    replyData(call.res, {{"config", config}});
}

void flag(const Call& call) {
    SimState& sim = call.sim;
    const std::string& cc = call.captured;
    std::lock_guard<std::mutex> lock(sim.m);
    auto it = sim.flags.find(cc);
    if (it == sim.flags.end()) {
        reply(call.res, 404, ServiceSim::detailBody("Not found."));
        return;
    }
    call.res.status = 200;
    // Served as raw PNG bytes, not as JSON.
    call.res.set_content(it->second, "image/png");
}

// One route: the method it answers, a regex matched against the normalised path, and the handler
// to run.
struct Endpoint {
    const char* method;
    std::regex path; // the whole path, with at most one capture
    void (*answer)(const Call&);
    // Another method on an API path is refused as such; a flag path is simply not there.
    bool refusesOtherMethods;
};

// Built once on first use. The first entry whose path and method both match decides. Captures hold
// the access code or the lower-case country code.
const std::vector<Endpoint>& endpoints() {
    static const std::vector<Endpoint> table{
        {"GET", std::regex("^/api/v2/service-info/ip/detector/$"), ipDetector, true},
        {"GET", std::regex("^/api/v2/servers/list/$"), serverList, true},
        {"GET", std::regex("^/api/v2/service-info/timer/now/$"), serviceTime, true},
        {"GET", std::regex("^/api/v2/keys/([^/]+)/retrieve/$"), keyInfo, true},
        {"POST", std::regex("^/api/v2/token/obtain/device/$"), obtainDevice, true},
        {"POST", std::regex("^/api/v2/token/obtain/key/$"), obtainKey, true},
        {"POST", std::regex("^/api/v2/token/refresh/$"), refresh, true},
        {"POST", std::regex("^/api/v2/keys/own/([^/]+)/connect/openvpn/$"), profile, true},
        {"GET", std::regex("^/static/flags/([a-z]+)\\.png$"), flag, false},
    };
    return table;
}

} // namespace

void simapi::reply(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "application/json");
}

void simapi::answer(SimState& sim, const httplib::Request& req, const RecordedRequest& rec,
                    httplib::Response& res) {
    std::smatch match;
    for (const Endpoint& endpoint : endpoints()) {
        // Matched against rec.path, the normalised form, so extra leading slashes and
        // percent-encoding in the raw path do not change routing.
        if (!std::regex_match(rec.path, match, endpoint.path))
            continue;
        if (req.method == endpoint.method) {
            const std::string captured = match.size() > 1 ? match[1].str() : std::string();
            endpoint.answer(Call{sim, req, rec, captured, res});
            return;
        }
        // A flag path with another method falls through to the remaining entries and then to 404.
        if (endpoint.refusesOtherMethods) {
            reply(res, 405, ServiceSim::detailBody("Method \"" + req.method + "\" not allowed."));
            return;
        }
    }
    reply(res, 404, ServiceSim::detailBody("Not found."));
}

std::string ServiceSim::errorsBody(const std::string& message, const std::string& reason) {
    const QJsonObject e{{"message", QString::fromStdString(message)},
                        {"reason", QString::fromStdString(reason)}};
    // Shape: {"errors":[{"message":...,"reason":...}]}.
    return compact({{"errors", QJsonArray{e}}});
}

std::string ServiceSim::keyStateErrorsBody(const std::string& message, const std::string& reason) {
    const QJsonObject e{{"message", QString::fromStdString(message)},
                        {"reason", QString::fromStdString(reason)}};
    const QJsonObject state{{"key", QJsonArray{e}}};
    // Shape: {"errors":[{"state":{"key":[{"message":...,"reason":...}]}}]}, which nests the error
    // under the key field.
    return compact({{"errors", QJsonArray{QJsonObject{{"state", state}}}}});
}

std::string ServiceSim::detailBody(const std::string& detail) {
    return compact({{"detail", QString::fromStdString(detail)}});
}

std::string ServiceSim::codeBody(int code, const std::string& detail) {
    QJsonObject o{{"code", code}};
    // An empty detail leaves only the code member, as in {"code":1002}.
    if (!detail.empty())
        o.insert("detail", QString::fromStdString(detail));
    return compact(o);
}

} // namespace tarn
