#include "ServiceSim.h"

#include "SimData.h"
#include "SimTls.h"

#include <httplib.h>

#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn {
namespace {

using Clock = std::chrono::system_clock;

constexpr int codeTokenInvalid = 1001;
constexpr int codeTokenMissing = 1002;

struct Fault {
    enum Kind { Fail, Malformed, CloseMidReply, Drip } kind;
    std::string prefix;
    int remaining;
    int status;
    std::string body;
    int intervalMs = 0;
};

// What a dripping reply announces; at one byte per interval it never ends in a test's time.
constexpr size_t dripBodyBytes = 1024;

struct Token {
    bool isRefresh;
    bool fromCode; // issued by the access-code login rather than for the bare device
    std::string code;
    std::string device;
    Clock::time_point expires;
};

bool isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1")
        return true;
    in_addr addr{};
    return inet_pton(AF_INET, host.c_str(), &addr) == 1 && (ntohl(addr.s_addr) >> 24) == 127;
}

// True when this process runs in a network namespace other than the system's own. The
// system's is PID 1's; where that cannot be read (some containers deny it even to root), only
// a namespace made with "ip netns add" counts, so the answer never opens a real interface.
bool inPrivateNetworkNamespace() {
    struct stat own;
    struct stat other;
    if (::stat("/proc/self/ns/net", &own) != 0)
        return false;
    if (::stat("/proc/1/ns/net", &other) == 0)
        return own.st_ino != other.st_ino || own.st_dev != other.st_dev;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", ec)) {
        if (::stat(entry.path().c_str(), &other) == 0 && own.st_ino == other.st_ino &&
            own.st_dev == other.st_dev)
            return true;
    }
    return false;
}

std::string randomToken() {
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

bool underPrefix(const std::string& path, const std::string& prefix) {
    return path.compare(0, prefix.size(), prefix) == 0;
}

std::string toLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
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

} // namespace

std::string RecordedRequest::header(const std::string& name) const {
    const std::string wanted = toLower(name);
    for (const auto& [key, value] : headers)
        if (toLower(key) == wanted)
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const std::string& name) const {
    const std::string wanted = toLower(name);
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return toLower(h.first) == wanted; });
}

struct ServiceSim::Impl {
    Options opt;

    mutable std::mutex m; // guards every member below that is not atomic
    std::condition_variable wake;
    bool stopping = false;
    std::string error;

    std::unique_ptr<httplib::SSLServer> server;
    std::thread listenThread, idleThread;
    std::atomic<bool> running{false};
    std::atomic<int> boundPort{0};

    simtls::TlsMaterial tls;
    bool tlsReady = false;
    std::string caPath;
    std::string ownTempDir; // removed on destruction
    std::string catalogueError;

    std::vector<AccessCode> codes;
    std::vector<ServerLocation> servers;
    std::map<std::string, std::string> flags;
    std::string profileTemplate;
    struct {
        std::string countryCode = "nl", countryName = "Netherlands", city = "Amsterdam";
    } ipLocation;

    std::map<std::string, Token> tokens;
    bool strictBinding = false;
    Clock::duration clockOffset{};
    std::vector<Fault> faults;
    std::vector<std::pair<std::string, int>> delays;
    std::vector<RecordedRequest> recorded;
    std::chrono::steady_clock::time_point lastActivity;

    Clock::time_point now() const { return Clock::now() + clockOffset; }

    std::string baseUrl() const {
        const std::string host =
            opt.host.find(':') != std::string::npos ? "[" + opt.host + "]" : opt.host;
        return "https://" + host + ":" + std::to_string(boundPort.load()) + "/";
    }

    std::string flagUrl(const std::string& cc) const {
        const std::string path = "static/flags/" + cc + ".png";
        return opt.absoluteIconUrls ? baseUrl() + path : "/" + path;
    }

    void redrawFlags() {
        std::vector<std::string> ccs{ipLocation.countryCode};
        for (const ServerLocation& s : servers)
            ccs.push_back(s.countryCode);
        flags = simdata::drawFlags(ccs);
    }

    AccessCode* findCode(const std::string& key) {
        auto it = std::find_if(codes.begin(), codes.end(),
                               [&](const AccessCode& c) { return c.key == key; });
        return it == codes.end() ? nullptr : &*it;
    }

    // Caller holds m.
    QJsonObject issueTokens(bool fromCode, const std::string& code, const std::string& device) {
        const Clock::time_point t = now();
        for (auto it = tokens.begin(); it != tokens.end();)
            it = it->second.expires <= t ? tokens.erase(it) : std::next(it);
        const std::string access = randomToken(), refresh = randomToken();
        tokens[access] = {false, fromCode, code, device, t + opt.accessTokenLifetime};
        tokens[refresh] = {true, fromCode, code, device, t + opt.refreshTokenLifetime};
        return {{"access", QString::fromStdString(access)},
                {"refresh", QString::fromStdString(refresh)}};
    }

    static void reply(httplib::Response& res, int status, const std::string& body) {
        res.status = status;
        res.set_content(body, "application/json");
    }
    static void reply(httplib::Response& res, int status, const QJsonObject& body) {
        reply(res, status, compact(body));
    }
    static void replyData(httplib::Response& res, const QJsonObject& data) {
        reply(res, 200, QJsonObject{{"data", data}});
    }

    RecordedRequest record(const httplib::Request& req) const {
        RecordedRequest r;
        r.method = req.method;
        r.path = normalisePath(req.path);
        const size_t q = req.target.find('?');
        r.rawPath = req.target.substr(0, q);
        if (q != std::string::npos)
            r.query = req.target.substr(q + 1);
        for (const auto& [key, value] : req.headers) {
            // httplib adds the peer and local addresses as pseudo-headers.
            if (key != "REMOTE_ADDR" && key != "REMOTE_PORT" && key != "LOCAL_ADDR" &&
                key != "LOCAL_PORT")
                r.headers.emplace_back(key, value);
        }
        r.body = req.body;
        r.remoteAddr = req.remote_addr;
        r.receivedAt = Clock::now();
        return r;
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest rec = record(req);
        int delayMs = 0;
        std::optional<Fault> fault;
        {
            std::lock_guard<std::mutex> lock(m);
            lastActivity = std::chrono::steady_clock::now();
            recorded.push_back(rec);
            for (const auto& [prefix, ms] : delays)
                if (underPrefix(rec.path, prefix))
                    delayMs = std::max(delayMs, ms);
            for (auto it = faults.begin(); it != faults.end(); ++it) {
                if (underPrefix(rec.path, it->prefix)) {
                    fault = *it;
                    if (--it->remaining <= 0)
                        faults.erase(it);
                    break;
                }
            }
        }
        if (delayMs > 0) {
            std::unique_lock<std::mutex> lock(m);
            wake.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return stopping; });
        }
        if (fault) {
            applyFault(*fault, res);
            return;
        }
        route(req, rec, res);
    }

    void applyFault(const Fault& f, httplib::Response& res) {
        switch (f.kind) {
        case Fault::Fail:
            reply(res, f.status, f.body);
            break;
        case Fault::Malformed:
            // Cut short inside a string, the way a truncating proxy would leave it.
            reply(res, f.status, std::string(R"({"data": {"access": "5e0c1a, "refresh)"));
            break;
        case Fault::CloseMidReply: {
            const std::string body = R"({"data": {"items": [{"id": 1, "ip": "127.0.0.1"}]}})";
            res.status = 200;
            res.set_content_provider(body.size() * 2, "application/json",
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0)
                                             sink.write(body.data(), body.size() / 2);
                                         return false; // drops the connection
                                     });
            break;
        }
        case Fault::Drip: {
            res.status = 200;
            const auto interval = std::chrono::milliseconds(f.intervalMs);
            // Whitespace, so that whatever part arrives is still the start of a JSON body.
            res.set_content_provider(
                dripBodyBytes, "application/json",
                [this, interval](size_t, size_t, httplib::DataSink& sink) {
                    {
                        std::unique_lock<std::mutex> lock(m);
                        if (wake.wait_for(lock, interval, [this] { return stopping; }))
                            return false;
                    }
                    // Fails once the client has gone, which frees this worker.
                    return sink.is_writable() && sink.write(" ", 1);
                });
            break;
        }
        }
    }

    void route(const httplib::Request& req, const RecordedRequest& rec, httplib::Response& res) {
        static const std::regex keyInfoPath("^/api/v2/keys/([^/]+)/retrieve/$");
        static const std::regex connectPath("^/api/v2/keys/own/([^/]+)/connect/openvpn/$");
        static const std::regex flagPath("^/static/flags/([a-z]+)\\.png$");
        const std::string& path = rec.path;
        const bool get = req.method == "GET", post = req.method == "POST";
        std::smatch match;
        auto wrongMethod = [&] {
            reply(res, 405, detailBody("Method \"" + req.method + "\" not allowed."));
        };

        if (path == "/api/v2/service-info/ip/detector/")
            get ? ipDetector(rec, res) : wrongMethod();
        else if (path == "/api/v2/servers/list/")
            get ? serverList(req, res) : wrongMethod();
        else if (path == "/api/v2/service-info/timer/now/")
            get ? serviceTime(res) : wrongMethod();
        else if (std::regex_match(path, match, keyInfoPath))
            get ? keyInfo(match[1], res) : wrongMethod();
        else if (path == "/api/v2/token/obtain/device/")
            post ? obtainDevice(req, res) : wrongMethod();
        else if (path == "/api/v2/token/obtain/key/")
            post ? obtainKey(req, res) : wrongMethod();
        else if (path == "/api/v2/token/refresh/")
            post ? refresh(req, res) : wrongMethod();
        else if (std::regex_match(path, match, connectPath))
            post ? profile(req, rec, match[1], res) : wrongMethod();
        else if (std::regex_match(path, match, flagPath) && get)
            flag(match[1], res);
        else
            reply(res, 404, detailBody("Not found."));
    }

    void ipDetector(const RecordedRequest& rec, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(m);
        const QJsonObject city{{"country_name", QString::fromStdString(ipLocation.countryName)},
                               {"city", QString::fromStdString(ipLocation.city)},
                               {"country_code", QString::fromStdString(ipLocation.countryCode)},
                               {"icon", QString::fromStdString(flagUrl(ipLocation.countryCode))}};
        replyData(res, {{"ip", QString::fromStdString(rec.remoteAddr)}, {"city", city}});
    }

    void serviceTime(httplib::Response& res) {
        std::lock_guard<std::mutex> lock(m);
        replyData(res, {{"now", QString::fromStdString(simdata::isoUtc(now()))}});
    }

    void serverList(const httplib::Request& req, httplib::Response& res) {
        const std::string way = req.get_param_value("ways");
        std::lock_guard<std::mutex> lock(m);
        QJsonArray items;
        for (const ServerLocation& s : servers) {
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
                                     {"icon", QString::fromStdString(flagUrl(s.countryCode))},
                                     {"is_default", s.isDefault}});
        }
        replyData(res, {{"count", items.size()}, {"items", items}});
    }

    void keyInfo(const std::string& key, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(m);
        const AccessCode* c = findCode(key);
        if (!c) {
            reply(res, 404, detailBody("Not found."));
            return;
        }
        replyData(res, {{"key", QString::fromStdString(c->key)},
                        {"id", c->id},
                        {"is_active", c->isActive && c->activeTill > now()},
                        {"can_activate", c->canActivate},
                        {"active_till", QString::fromStdString(simdata::isoUtc(c->activeTill))}});
    }

    // Reads the device member shared by both token endpoints; answers the error itself.
    static bool deviceOf(const httplib::Request& req, httplib::Response& res, QJsonObject& body,
                         std::string& device) {
        if (!bodyObject(req.body, body)) {
            reply(res, 400, detailBody("JSON parse error - the body is not a JSON object"));
            return false;
        }
        if (!body.value("device").isObject()) {
            reply(res, 400, errorsBody("The device field is required.", "device_required"));
            return false;
        }
        device = body.value("device").toObject().value("key").toString().toStdString();
        return true;
    }

    void obtainDevice(const httplib::Request& req, httplib::Response& res) {
        QJsonObject body;
        std::string device;
        if (!deviceOf(req, res, body, device))
            return;
        std::lock_guard<std::mutex> lock(m);
        replyData(res, issueTokens(false, {}, device));
    }

    void obtainKey(const httplib::Request& req, httplib::Response& res) {
        QJsonObject body;
        std::string device;
        if (!deviceOf(req, res, body, device))
            return;
        if (!body.value("key").isString() || body.value("key").toString().isEmpty()) {
            reply(res, 400, keyStateErrorsBody("This field is required.", "required"));
            return;
        }
        const std::string key = body.value("key").toString().toStdString();
        std::lock_guard<std::mutex> lock(m);
        AccessCode* c = findCode(key);
        if (!c) {
            reply(res, 400, keyStateErrorsBody("Key not found.", "key_not_found"));
            return;
        }
        const bool known =
            std::find(c->devices.begin(), c->devices.end(), device) != c->devices.end();
        if (!known && c->connectionLimit > 0 &&
            static_cast<int>(c->devices.size()) >= c->connectionLimit) {
            reply(res, 403,
                  errorsBody("The maximum number of devices for this key has been reached.",
                             "connections_limit"));
            return;
        }
        if (!known)
            c->devices.push_back(device);
        // An ended code still logs in; its key info then says it is not active.
        replyData(res, issueTokens(true, key, device));
    }

    void refresh(const httplib::Request& req, httplib::Response& res) {
        QJsonObject body;
        if (!bodyObject(req.body, body)) {
            reply(res, 400, detailBody("JSON parse error - the body is not a JSON object"));
            return;
        }
        const std::string presented = body.value("refresh").toString().toStdString();
        std::lock_guard<std::mutex> lock(m);
        auto it = tokens.find(presented);
        if (it == tokens.end() || !it->second.isRefresh || it->second.expires <= now()) {
            reply(res, 401, codeBody(codeTokenInvalid, "Token is invalid or expired"));
            return;
        }
        const Token old = it->second;
        tokens.erase(it); // refresh tokens are single-use
        reply(res, 200, issueTokens(old.fromCode, old.code, old.device));
    }

    void profile(const httplib::Request& req, const RecordedRequest& rec, const std::string& key,
                 httplib::Response& res) {
        const std::string auth = rec.header("Authorization");
        if (auth.empty()) {
            reply(res, 401,
                  codeBody(codeTokenMissing, "Authentication credentials were not provided."));
            return;
        }
        const std::string bearer = auth.rfind("Bearer ", 0) == 0 ? auth.substr(7) : std::string();
        QJsonObject body;
        const bool bodyOk = bodyObject(req.body, body);

        std::lock_guard<std::mutex> lock(m);
        auto tok = tokens.find(bearer);
        if (tok == tokens.end() || tok->second.isRefresh || tok->second.expires <= now()) {
            reply(res, 401, codeBody(codeTokenInvalid, "Given token not valid for any token type"));
            return;
        }
        const AccessCode* c = findCode(key);
        if (!c) {
            reply(res, 404, detailBody("Not found."));
            return;
        }
        if ((tok->second.fromCode && tok->second.code != key) ||
            (strictBinding && !tok->second.fromCode)) {
            reply(res, 403, errorsBody("This token does not belong to the key.", "wrong_key"));
            return;
        }
        if (!c->isActive || c->activeTill <= now()) {
            reply(res, 403, errorsBody("The key is not active or has expired.", "key_expired"));
            return;
        }
        const std::string& device = tok->second.device;
        if (c->connectionLimit > 0 &&
            std::find(c->devices.begin(), c->devices.end(), device) == c->devices.end() &&
            static_cast<int>(c->devices.size()) >= c->connectionLimit) {
            reply(res, 403,
                  errorsBody("The maximum number of devices for this key has been reached.",
                             "connections_limit"));
            return;
        }
        if (!bodyOk) {
            reply(res, 400, detailBody("JSON parse error - the body is not a JSON object"));
            return;
        }
        if (!body.value("server").isDouble()) {
            reply(res, 400, errorsBody("A server id is required.", "server_required"));
            return;
        }
        const int serverId = body.value("server").toInt();
        auto s = std::find_if(servers.begin(), servers.end(),
                              [&](const ServerLocation& x) { return x.id == serverId; });
        if (s == servers.end()) {
            reply(res, 404, errorsBody("Server not found.", "server_not_found"));
            return;
        }
        const std::map<std::string, std::string> values{
            {"REMOTE_HOST", opt.profileRemoteHost.empty() ? s->ip : opt.profileRemoteHost},
            {"REMOTE_PORT", std::to_string(opt.profileRemotePort)},
            {"PROTO", opt.profileProto},
            {"USERNAME", c->vpnUsername},
            {"PASSWORD", c->vpnPassword},
            {"SERVER_ID", std::to_string(s->id)},
            {"CITY", s->city},
            {"COUNTRY_CODE", s->countryCode},
            {"ACCESS_CODE", c->key},
            {"CA_PEM", tls.caPem}};
        const QJsonObject config{{"username", QString::fromStdString(c->vpnUsername)},
                                 {"password", QString::fromStdString(c->vpnPassword)},
                                 {"config_file", QString::fromStdString(simdata::fillTemplate(
                                                     profileTemplate, values))}};
        replyData(res, {{"config", config}});
    }

    void flag(const std::string& cc, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(m);
        auto it = flags.find(cc);
        if (it == flags.end()) {
            reply(res, 404, detailBody("Not found."));
            return;
        }
        res.status = 200;
        res.set_content(it->second, "image/png");
    }

    bool loadCatalogue() {
        std::string codesJson = simdata::builtinCodes, serversJson = simdata::builtinServers;
        profileTemplate = simdata::builtinProfileTemplate;
        const std::pair<const std::string&, std::string&> files[] = {
            {opt.codesPath, codesJson},
            {opt.serversPath, serversJson},
            {opt.profileTemplatePath, profileTemplate}};
        for (const auto& [path, text] : files) {
            if (!path.empty() && !simtls::readFile(path, text)) {
                catalogueError = "cannot read " + path;
                return false;
            }
        }
        std::string why;
        if (!simdata::parseCodes(codesJson, now(), codes, why) ||
            !simdata::parseServers(serversJson, servers, why)) {
            catalogueError = "catalogue: " + why;
            return false;
        }
        redrawFlags();
        return true;
    }
};

ServiceSim::ServiceSim()
    : ServiceSim(Options{}) {}

ServiceSim::ServiceSim(Options options)
    : d(std::make_unique<Impl>()) {
    d->opt = std::move(options);
    d->boundPort = d->opt.port;
    d->loadCatalogue();
}

ServiceSim::~ServiceSim() {
    stop();
    if (!d->ownTempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(d->ownTempDir, ec);
    }
}

bool ServiceSim::prepareCertificates() {
    std::lock_guard<std::mutex> lock(d->m);
    if (d->tlsReady)
        return true;
    const Options& o = d->opt;
    std::string why;
    bool ok;
    if (!o.certPemPath.empty() || !o.keyPemPath.empty()) {
        ok = simtls::loadFiles(o.certPemPath, o.keyPemPath, o.caPemPath, d->tls, why);
        d->caPath = o.caPemPath;
    } else {
        std::string dir = o.certDir;
        if (dir.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "tarn-service-sim-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                d->error = "cannot create a temporary directory";
                return false;
            }
            dir = d->ownTempDir = pattern;
        }
        ok = simtls::loadOrCreate(dir, d->tls, why, o.extraCertIps);
        d->caPath = (std::filesystem::path(dir) / "ca.pem").string();
    }
    if (!ok)
        d->error = why;
    d->tlsReady = ok;
    return ok;
}

bool ServiceSim::start() {
    if (d->running)
        return true;
    stop(); // joins the threads of an earlier run that ended by itself
    {
        std::lock_guard<std::mutex> lock(d->m);
        if (!d->catalogueError.empty()) {
            d->error = d->catalogueError;
            return false;
        }
        if (!isLoopbackHost(d->opt.host) &&
            !(d->opt.allowNamespaceHost && inPrivateNetworkNamespace())) {
            d->error = "refusing to listen on " + d->opt.host +
                       (d->opt.allowNamespaceHost
                            ? ": outside a private network namespace only loopback is allowed"
                            : ": only loopback is allowed");
            return false;
        }
    }
    if (!prepareCertificates())
        return false;

    // Writing to a peer that has gone away must fail the write, not end the process.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);

    const simtls::TlsMaterial tls = d->tls;
    auto server = std::make_unique<httplib::SSLServer>([tls](SSL_CTX& ctx) {
        BIO* certBio = BIO_new_mem_buf(tls.certPem.data(), static_cast<int>(tls.certPem.size()));
        BIO* keyBio = BIO_new_mem_buf(tls.keyPem.data(), static_cast<int>(tls.keyPem.size()));
        X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        const bool ok = cert && key && SSL_CTX_use_certificate(&ctx, cert) == 1 &&
                        SSL_CTX_use_PrivateKey(&ctx, key) == 1 &&
                        SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION) == 1;
        X509_free(cert);
        EVP_PKEY_free(key);
        BIO_free(certBio);
        BIO_free(keyBio);
        return ok;
    });
    if (!server->is_valid()) {
        std::lock_guard<std::mutex> lock(d->m);
        d->error = "TLS setup failed";
        return false;
    }
    Impl* impl = d.get();
    auto handler = [impl](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res);
    };
    for (auto method : {&httplib::Server::Get, &httplib::Server::Post, &httplib::Server::Put,
                        &httplib::Server::Delete, &httplib::Server::Patch})
        (server.get()->*method)(".*", handler);
    server->set_logger([impl](const httplib::Request& req, const httplib::Response& res) {
        if (impl->opt.log)
            impl->opt.log(req.method + " " + req.target + " -> " + std::to_string(res.status) +
                          (impl->opt.logPeerAddress ? " from " + req.remote_addr : ""));
    });
    // Short so that stop() does not wait long on idle kept-alive connections.
    server->set_keep_alive_timeout(2);
    // Each kept-alive connection holds a worker; a client that fetches a whole catalogue of
    // flags at once opens dozens, and logins must not queue behind them.
    server->new_task_queue = [] { return new httplib::ThreadPool(64); };

    // A restart keeps the earlier port where it can, as a restarted service would.
    int port = d->boundPort;
    if (port <= 0 || !server->bind_to_port(d->opt.host, port)) {
        port = d->opt.port > 0 ? -1 : server->bind_to_any_port(d->opt.host);
        if (port <= 0) {
            std::lock_guard<std::mutex> lock(d->m);
            d->error = "cannot listen on " + d->opt.host + ":" + std::to_string(d->opt.port);
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> lock(d->m);
        d->boundPort = port;
        d->stopping = false;
        d->lastActivity = std::chrono::steady_clock::now();
        d->server = std::move(server);
    }
    d->running = true;
    httplib::SSLServer* srv = d->server.get();
    d->listenThread = std::thread([impl, srv] {
        srv->listen_after_bind();
        impl->running = false;
    });
    // stop() only reaches a server that has entered its accept loop.
    while (!srv->is_running() && d->running)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!d->running) {
        stop();
        std::lock_guard<std::mutex> lock(d->m);
        d->error = "the server ended at once";
        return false;
    }

    if (d->opt.idleStopMs > 0) {
        d->idleThread = std::thread([impl, srv] {
            const auto idle = std::chrono::milliseconds(impl->opt.idleStopMs);
            std::unique_lock<std::mutex> lock(impl->m);
            while (!impl->stopping) {
                const auto deadline = impl->lastActivity + idle;
                if (std::chrono::steady_clock::now() >= deadline) {
                    lock.unlock();
                    srv->stop();
                    return;
                }
                impl->wake.wait_until(lock, deadline);
            }
        });
    }
    return true;
}

void ServiceSim::stop() {
    {
        std::lock_guard<std::mutex> lock(d->m);
        d->stopping = true;
    }
    d->wake.notify_all();
    if (d->server)
        d->server->stop();
    if (d->listenThread.joinable())
        d->listenThread.join();
    if (d->idleThread.joinable())
        d->idleThread.join();
    std::lock_guard<std::mutex> lock(d->m);
    d->server.reset();
    d->running = false;
}

bool ServiceSim::isRunning() const {
    return d->running;
}

std::string ServiceSim::errorString() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->error;
}

int ServiceSim::port() const {
    return d->boundPort;
}

std::string ServiceSim::baseUrl() const {
    return d->baseUrl();
}

std::string ServiceSim::caCertPath() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->caPath;
}

std::string ServiceSim::caCertPem() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->tls.caPem;
}

std::string ServiceSim::flagUrl(const std::string& countryCode) const {
    return d->flagUrl(countryCode);
}

void ServiceSim::setDelay(const std::string& endpoint, int ms) {
    const std::string prefix = normalisePath(endpoint);
    std::lock_guard<std::mutex> lock(d->m);
    auto& delays = d->delays;
    delays.erase(std::remove_if(delays.begin(), delays.end(),
                                [&](const auto& p) { return p.first == prefix; }),
                 delays.end());
    if (ms > 0)
        delays.emplace_back(prefix, ms);
}

void ServiceSim::failNext(const std::string& endpoint, int count, int status,
                          const std::string& body) {
    if (count <= 0)
        return;
    std::lock_guard<std::mutex> lock(d->m);
    d->faults.push_back({Fault::Fail, normalisePath(endpoint), count, status, body});
}

void ServiceSim::sendMalformedNext(const std::string& endpoint, int count, int status) {
    if (count <= 0)
        return;
    std::lock_guard<std::mutex> lock(d->m);
    d->faults.push_back({Fault::Malformed, normalisePath(endpoint), count, status, {}});
}

void ServiceSim::closeMidReplyNext(const std::string& endpoint, int count) {
    if (count <= 0)
        return;
    std::lock_guard<std::mutex> lock(d->m);
    d->faults.push_back({Fault::CloseMidReply, normalisePath(endpoint), count, 200, {}});
}

void ServiceSim::dripNext(const std::string& endpoint, int count, int intervalMs) {
    if (count <= 0)
        return;
    std::lock_guard<std::mutex> lock(d->m);
    d->faults.push_back(
        {Fault::Drip, normalisePath(endpoint), count, 200, {}, std::max(1, intervalMs)});
}

void ServiceSim::clearFaults() {
    std::lock_guard<std::mutex> lock(d->m);
    d->faults.clear();
    d->delays.clear();
}

void ServiceSim::setTokenLifetimes(std::chrono::milliseconds access,
                                   std::chrono::milliseconds refresh) {
    std::lock_guard<std::mutex> lock(d->m);
    d->opt.accessTokenLifetime = access;
    d->opt.refreshTokenLifetime = refresh;
}

void ServiceSim::expireAllTokens() {
    std::lock_guard<std::mutex> lock(d->m);
    d->tokens.clear();
}

void ServiceSim::setClockOffset(std::chrono::milliseconds offset) {
    std::lock_guard<std::mutex> lock(d->m);
    d->clockOffset = offset;
}

std::chrono::system_clock::time_point ServiceSim::now() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->now();
}

void ServiceSim::setStrictTokenBinding(bool strict) {
    std::lock_guard<std::mutex> lock(d->m);
    d->strictBinding = strict;
}

void ServiceSim::putCode(const AccessCode& code) {
    std::lock_guard<std::mutex> lock(d->m);
    if (AccessCode* existing = d->findCode(code.key))
        *existing = code;
    else
        d->codes.push_back(code);
}

std::optional<AccessCode> ServiceSim::code(const std::string& key) const {
    std::lock_guard<std::mutex> lock(d->m);
    const AccessCode* c = d->findCode(key);
    return c ? std::optional<AccessCode>(*c) : std::nullopt;
}

std::vector<AccessCode> ServiceSim::codes() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->codes;
}

void ServiceSim::setServers(const std::vector<ServerLocation>& servers) {
    std::lock_guard<std::mutex> lock(d->m);
    d->servers = servers;
    d->redrawFlags();
}

std::vector<ServerLocation> ServiceSim::servers() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->servers;
}

void ServiceSim::setIpLocation(const std::string& countryCode, const std::string& countryName,
                               const std::string& city) {
    std::lock_guard<std::mutex> lock(d->m);
    d->ipLocation = {toLower(countryCode), countryName, city};
    d->redrawFlags();
}

std::vector<RecordedRequest> ServiceSim::requests() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->recorded;
}

std::vector<RecordedRequest> ServiceSim::requests(const std::string& endpoint) const {
    const std::string prefix = normalisePath(endpoint);
    std::lock_guard<std::mutex> lock(d->m);
    std::vector<RecordedRequest> out;
    std::copy_if(d->recorded.begin(), d->recorded.end(), std::back_inserter(out),
                 [&](const RecordedRequest& r) { return underPrefix(r.path, prefix); });
    return out;
}

void ServiceSim::clearRequests() {
    std::lock_guard<std::mutex> lock(d->m);
    d->recorded.clear();
}

std::string ServiceSim::errorsBody(const std::string& message, const std::string& reason) {
    const QJsonObject e{{"message", QString::fromStdString(message)},
                        {"reason", QString::fromStdString(reason)}};
    return compact({{"errors", QJsonArray{e}}});
}

std::string ServiceSim::keyStateErrorsBody(const std::string& message, const std::string& reason) {
    const QJsonObject e{{"message", QString::fromStdString(message)},
                        {"reason", QString::fromStdString(reason)}};
    const QJsonObject state{{"key", QJsonArray{e}}};
    return compact({{"errors", QJsonArray{QJsonObject{{"state", state}}}}});
}

std::string ServiceSim::detailBody(const std::string& detail) {
    return compact({{"detail", QString::fromStdString(detail)}});
}

std::string ServiceSim::codeBody(int code, const std::string& detail) {
    QJsonObject o{{"code", code}};
    if (!detail.empty())
        o.insert("detail", QString::fromStdString(detail));
    return compact(o);
}

std::string ServiceSim::normalisePath(const std::string& path) {
    const size_t first = path.find_first_not_of('/');
    return first == std::string::npos ? "/" : "/" + path.substr(first);
}

} // namespace tarn
