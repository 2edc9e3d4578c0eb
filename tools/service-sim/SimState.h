// What the simulated service knows and answers from: its catalogue, the tokens it has issued and
// its clock. Internal to the simulator; the server around it lives in ServiceSim.cpp and the
// endpoints that read and change it in SimEndpoints.cpp.
#pragma once

#include "ServiceSim.h"
#include "SimData.h"
#include "SimTls.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tarn {

struct IssuedToken {
    bool isRefresh;
    bool fromCode; // issued by the access-code login rather than for the bare device
    std::string code;
    std::string device;
    std::chrono::system_clock::time_point expires;
};

struct SimState {
    using Clock = std::chrono::system_clock;

    ServiceSim::Options opt;
    // Guards every member here and the server's own that are not atomic.
    mutable std::mutex m;
    std::atomic<int> boundPort{0};
    simtls::TlsMaterial tls;

    std::vector<AccessCode> codes;
    std::vector<ServerLocation> servers;
    std::map<std::string, std::string> flags;
    std::string profileTemplate;
    struct {
        std::string countryCode = "nl", countryName = "Netherlands", city = "Amsterdam";
    } ipLocation;

    std::map<std::string, IssuedToken> tokens;
    bool strictBinding = false;
    Clock::duration clockOffset{};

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
};

} // namespace tarn
