// In-process stand-in for the VPN service's REST API, served over real TLS on loopback.
//
// The server runs on its own threads; every public member may be called from any thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn {

struct RecordedRequest {
    std::string method;
    std::string path;    // leading slashes collapsed, percent-decoded, no query
    std::string rawPath; // as it arrived, e.g. "//api/v2/servers/list/"
    std::string query;   // text after "?", empty when none
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddr;
    std::chrono::system_clock::time_point receivedAt;

    // First value of a header, compared without regard to case; empty when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

struct AccessCode {
    std::string key; // the 15-digit access code
    int id = 0;
    bool isActive = true;
    bool canActivate = false;
    std::chrono::system_clock::time_point activeTill;
    int connectionLimit = 0;              // distinct devices allowed; 0 means no limit
    std::vector<std::string> devices;     // device keys that logged in with this code
    std::string vpnUsername, vpnPassword; // credentials placed in issued profiles
};

struct ServerLocation {
    int id = 0;
    std::string ip;
    std::string city;
    std::string countryCode; // lower case, also names the flag image
    std::string countryName;
    bool isDefault = false;
    std::vector<std::string> ways{"openvpn"};
};

class ServiceSim {
public:
    struct Options {
        // Only loopback names and addresses are accepted, unless allowNamespaceHost is set.
        std::string host = "127.0.0.1";
        // Also accept an address that is not loopback, but only while this process runs in a
        // network namespace other than the system's own, where nothing outside can reach it.
        bool allowNamespaceHost = false;
        // IP addresses the server certificate must name besides 127.0.0.1, ::1 and localhost.
        // A stored certificate that lacks one of them is replaced.
        std::vector<std::string> extraCertIps;
        int port = 0; // 0 picks a free port
        // Directory holding ca.pem, server.pem and server-key.pem, created and filled on first
        // start and reused later. Empty: a private temporary directory removed with the object.
        std::string certDir;
        // Ready-made server certificate and key (PEM files); both given means certDir is unused.
        std::string certPemPath, keyPemPath;
        std::string caPemPath; // the CA reported by caCertPath() when certPemPath is given
        int idleStopMs = 0;    // stop after this long without a request; 0 never
        std::string profileTemplatePath; // empty: the built-in template
        std::string codesPath;           // JSON like data/codes.json; empty: the built-in codes
        std::string serversPath;         // JSON like data/servers.json; empty: built-in list
        std::string profileRemoteHost;   // empty: the selected server's ip
        int profileRemotePort = 1194;
        std::string profileProto = "udp";
        std::chrono::milliseconds accessTokenLifetime = std::chrono::minutes(10);
        std::chrono::milliseconds refreshTokenLifetime = std::chrono::hours(24);
        // "icon" as a full URL on this server (true) or as a path on the API host (false).
        bool absoluteIconUrls = true;
        // Called once per answered request with a one-line summary.
        std::function<void(const std::string&)> log;
        bool logPeerAddress = false; // the summary also names the caller's address
    };

    ServiceSim();
    explicit ServiceSim(Options options);
    ~ServiceSim();
    ServiceSim(const ServiceSim&) = delete;
    ServiceSim& operator=(const ServiceSim&) = delete;

    // Creates or loads the TLS material without serving; start() calls it too.
    bool prepareCertificates();
    bool start();
    void stop();
    bool isRunning() const;
    std::string errorString() const;

    int port() const;
    std::string baseUrl() const; // "https://127.0.0.1:PORT/"
    std::string caCertPath() const;
    std::string caCertPem() const;
    std::string flagUrl(const std::string& countryCode) const; // the "icon" of a location

    // Fault injection. An endpoint is a path prefix such as "/api/v2/token/obtain/key/";
    // "/" matches every request. Faults queue up and are used in the order they were added.
    void setDelay(const std::string& endpoint, int ms); // 0 removes it
    void failNext(const std::string& endpoint, int count, int status, const std::string& body);
    void sendMalformedNext(const std::string& endpoint, int count, int status = 200);
    // Announces a longer body than it writes, then drops the connection.
    void closeMidReplyNext(const std::string& endpoint, int count);
    // Sends the headers of a 1 KiB reply at once, then one byte of the body every intervalMs,
    // until the client goes away or the server stops.
    void dripNext(const std::string& endpoint, int count, int intervalMs);
    void clearFaults();

    // Tokens and the service clock.
    void setTokenLifetimes(std::chrono::milliseconds access, std::chrono::milliseconds refresh);
    void expireAllTokens();
    void setClockOffset(std::chrono::milliseconds offset);
    std::chrono::system_clock::time_point now() const;
    // With strict binding the profile endpoint only takes a token from logging in with that code.
    void setStrictTokenBinding(bool strict);

    // Catalogue. Changes apply to the next request.
    void putCode(const AccessCode& code); // adds or replaces by key
    std::optional<AccessCode> code(const std::string& key) const;
    std::vector<AccessCode> codes() const;
    void setServers(const std::vector<ServerLocation>& servers);
    std::vector<ServerLocation> servers() const;
    // Location reported by the IP detector for every caller.
    void setIpLocation(const std::string& countryCode, const std::string& countryName,
                       const std::string& city);

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(const std::string& endpoint) const;
    void clearRequests();

    // Error bodies in the forms the client reads.
    static std::string errorsBody(const std::string& message, const std::string& reason);
    static std::string keyStateErrorsBody(const std::string& message, const std::string& reason);
    static std::string detailBody(const std::string& detail);
    static std::string codeBody(int code, const std::string& detail = {});

    static std::string normalisePath(const std::string& path);
    static constexpr const char* demoCode = "123456789012345";

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tarn
