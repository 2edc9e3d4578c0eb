/*
 * Runs a local HTTPS server that plays the service's part for tests: start() checks the catalogue
 * and the listen address, prepares TLS material, then serves from a listen thread on an httplib
 * thread pool, with an optional idle thread that stops the server after a quiet period. Every
 * request goes through Private::handle, which records it, waits out the largest matching delay,
 * then applies the first matching scripted fault or hands it to simapi::answer. The mutable state
 * lives in Private under its mutex m, and stop() sets stopping and notifies wake so that delays,
 * dripping replies and the idle wait end at once.
 */
#include "ServiceSim.h"

#include "SimEndpoints.h"
#include "SimState.h"

#include <httplib.h>

#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn {
namespace {

using Clock = std::chrono::system_clock;

// A scripted misbehaviour for requests whose normalised path starts with prefix; remaining counts
// the requests still to hit, status is sent by Fail and Malformed, body only by Fail, intervalMs
// only by Drip.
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
    // Namespaces are compared by both inode and device; if the process's own entry cannot be read
    // the answer is no.
    struct stat own;
    struct stat other;
    if (::stat("/proc/self/ns/net", &own) != 0)
        return false;
    if (::stat("/proc/1/ns/net", &other) == 0)
        return own.st_ino != other.st_ino || own.st_dev != other.st_dev;
    std::error_code ec;
    // The error_code form makes a missing /run/netns yield no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", ec)) {
        if (::stat(entry.path().c_str(), &other) == 0 && own.st_ino == other.st_ino &&
            own.st_dev == other.st_dev)
            return true;
    }
    return false;
}

bool underPrefix(const std::string& path, const std::string& prefix) {
    // A plain string prefix, not a path-segment match: "/api" also covers "/apikeys".
    return path.compare(0, prefix.size(), prefix) == 0;
}

std::string toLower(std::string s) {
    // Going through unsigned char keeps tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

// Names match regardless of case and the first match wins; an absent header gives an empty string,
// which hasHeader tells apart from an empty value.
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

// The server around the service's state: TLS, threads, faults and the record of requests.
struct ServiceSim::Private : SimState {
    // Notified by stop() so that delayed requests, dripping replies and the idle thread stop
    // waiting at once.
    std::condition_variable wake;
    bool stopping = false;
    std::string error;

    std::unique_ptr<httplib::SSLServer> server;
    std::thread listenThread, idleThread;
    // Atomic because the listen thread clears it when its accept loop ends while other threads
    // read it without m.
    std::atomic<bool> running{false};

    // Set only once certificates load; later calls to prepareCertificates reuse the material.
    bool tlsReady = false;
    std::string caPath;
    std::string ownTempDir; // removed on destruction
    // Filled by the constructor's catalogue load; start() refuses to run while it is set.
    std::string catalogueError;

    // Matched in the order added; each is erased once its remaining count runs out.
    std::vector<Fault> faults;
    std::vector<std::pair<std::string, int>> delays;
    std::vector<RecordedRequest> recorded;
    // Moved forward by every request; the idle thread measures quiet time from it.
    std::chrono::steady_clock::time_point lastActivity;

    // path is normalised for prefix matching while rawPath keeps the target as sent: "//api/x?y=1"
    // gives path "/api/x", rawPath "//api/x" and query "y=1".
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
        // Recording comes before any delay or fault, so faulted requests also show up in
        // requests().
        RecordedRequest rec = record(req);
        int delayMs = 0;
        std::optional<Fault> fault;
        {
            std::lock_guard<std::mutex> lock(m);
            lastActivity = std::chrono::steady_clock::now();
            recorded.push_back(rec);
            // The largest delay among matching prefixes wins: with "/a" at 100 ms and "/a/b" at
            // 300 ms, a request for /a/b/c waits 300 ms.
            for (const auto& [prefix, ms] : delays)
                if (underPrefix(rec.path, prefix))
                    delayMs = std::max(delayMs, ms);
            // Only the first matching fault applies; with failNext("/x", 2, ...) two requests get
            // it and the third is answered normally. The break right after erase keeps the loop
            // from advancing the erased iterator.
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
            // The wait releases m, so other requests proceed meanwhile, and it ends early once
            // stopping is set.
            wake.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return stopping; });
        }
        if (fault) {
            applyFault(*fault, res);
            return;
        }
        simapi::answer(*this, req, rec, res);
    }

    void applyFault(const Fault& f, httplib::Response& res) {
        switch (f.kind) {
        case Fault::Fail:
            simapi::reply(res, f.status, f.body);
            break;
        case Fault::Malformed:
            // Cut short inside a string, the way a truncating proxy would leave it.
            simapi::reply(res, f.status, std::string(R"({"data": {"access": "5e0c1a, "refresh)"));
            break;
        case Fault::CloseMidReply: {
            const std::string body = R"({"data": {"items": [{"id": 1, "ip": "127.0.0.1"}]}})";
            res.status = 200;
            // The reply announces twice the body's length and writes only its first half before
            // the provider returns false: an N-byte body is announced as 2N bytes, N/2 arrive,
            // then the connection drops.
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
                        // A true result means stopping was set during the wait, so the reply ends
                        // without another byte.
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

    bool loadCatalogue() {
        // The built-in data is the default; a non-empty option path replaces the matching text
        // with that file's contents.
        std::string codesJson = simdata::builtinCodes, serversJson = simdata::builtinServers;
        profileTemplate = simdata::builtinProfileTemplate;
        // Each pair binds an option path to the text it fills, so one loop reads all three files.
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
    : d(std::make_unique<Private>()) {
    d->opt = std::move(options);
    d->boundPort = d->opt.port;
    // A failed load is not reported here; catalogueError keeps it for start().
    d->loadCatalogue();
}

ServiceSim::~ServiceSim() {
    stop();
    // Only a directory this object created is removed; a caller's certDir is left alone.
    if (!d->ownTempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(d->ownTempDir, ec);
    }
}

bool ServiceSim::prepareCertificates() {
    std::lock_guard<std::mutex> lock(d->m);
    // Once the material is ready, later calls reuse it, so a restart keeps the same CA.
    if (d->tlsReady)
        return true;
    const Options& o = d->opt;
    std::string why;
    bool ok;
    // Either explicit path selects loading from files; otherwise the material is loaded from, or
    // created in, a directory.
    if (!o.certPemPath.empty() || !o.keyPemPath.empty()) {
        ok = simtls::loadFiles(o.certPemPath, o.keyPemPath, o.caPemPath, d->tls, why);
        d->caPath = o.caPemPath;
    } else {
        std::string dir = o.certDir;
        if (dir.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "tarn-service-sim-XXXXXX").string();
            // mkdtemp replaces the XXXXXX in place, so pattern ends up naming the created
            // directory.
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
        // A non-loopback host is allowed only when the option permits it and the process is in a
        // private network namespace.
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
    // SIGPIPE is ignored only while it has its default action, so a handler the host process
    // installed stays.
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);

    // The material is copied into the callback, which then keeps no tie to d.
    const simtls::TlsMaterial tls = d->tls;
    auto server = std::make_unique<httplib::SSLServer>([tls](SSL_CTX& ctx) {
        BIO* certBio = BIO_new_mem_buf(tls.certPem.data(), static_cast<int>(tls.certPem.size()));
        BIO* keyBio = BIO_new_mem_buf(tls.keyPem.data(), static_cast<int>(tls.keyPem.size()));
        X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        // Protocol versions below TLS 1.2 are refused.
        const bool ok = cert && key && SSL_CTX_use_certificate(&ctx, cert) == 1 &&
                        SSL_CTX_use_PrivateKey(&ctx, key) == 1 &&
                        SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION) == 1;
        // The context holds its own references to the certificate and key, so these local ones are
        // released here.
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
    Private* impl = d.get();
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
        // A fixed configured port that cannot be bound is an error; with port 0 any free port is
        // taken. A first start with port 0 might bind 41234, and a restart tries 41234 again
        // before falling back to any port.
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
    // Set before the thread starts, so the wait below tells a loop that ended at once, which
    // clears running, from one still starting.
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
        // Every request moves lastActivity, so each wake recomputes the deadline: with idleStopMs
        // at 500 and a request at 300 ms, the server stops at 800 ms unless another arrives.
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
                // Wakes at the deadline or on stop()'s notify, then checks stopping and the
                // possibly moved deadline again.
                impl->wake.wait_until(lock, deadline);
            }
        });
    }
    return true;
}

void ServiceSim::stop() {
    {
        std::lock_guard<std::mutex> lock(d->m);
        // stopping stays set until the next start clears it, so waits begun after stop end at once
        // too.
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
    // A later stop(), from the destructor or start(), finds no server and no threads to join.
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

// Each prefix holds one delay: a new value replaces the old, and zero or less only removes it.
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
    // A count of zero or less adds no fault.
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
    // The interval is raised to at least 1 ms.
    d->faults.push_back(
        {Fault::Drip, normalisePath(endpoint), count, 200, {}, std::max(1, intervalMs)});
}

void ServiceSim::clearFaults() {
    std::lock_guard<std::mutex> lock(d->m);
    d->faults.clear();
    // Delays are cleared along with faults.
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
    // Codes are keyed by key: a matching one is replaced in place, a new one appended.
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
    // Flags are redrawn whenever the servers or the IP location change.
    d->redrawFlags();
}

std::vector<ServerLocation> ServiceSim::servers() const {
    std::lock_guard<std::mutex> lock(d->m);
    return d->servers;
}

void ServiceSim::setIpLocation(const std::string& countryCode, const std::string& countryName,
                               const std::string& city) {
    std::lock_guard<std::mutex> lock(d->m);
    // The country code is stored in lower case, so "DE" and "de" name the same country.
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
    // Filtering uses the same prefix rule as faults and delays.
    std::copy_if(d->recorded.begin(), d->recorded.end(), std::back_inserter(out),
                 [&](const RecordedRequest& r) { return underPrefix(r.path, prefix); });
    return out;
}

void ServiceSim::clearRequests() {
    std::lock_guard<std::mutex> lock(d->m);
    d->recorded.clear();
}

std::string ServiceSim::normalisePath(const std::string& path) {
    // Leading slashes collapse to one and trailing ones stay: "api/x" and "//api/x" both give
    // "/api/x", and an empty or all-slash path gives "/".
    const size_t first = path.find_first_not_of('/');
    return first == std::string::npos ? "/" : "/" + path.substr(first);
}

} // namespace tarn
