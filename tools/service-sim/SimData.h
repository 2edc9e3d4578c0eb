// Catalogue loading, flag drawing and profile filling for the service simulator.
#pragma once

#include "ServiceSim.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace tarn::simdata {

extern const char* const builtinCodes;
extern const char* const builtinServers;
extern const char* const builtinProfileTemplate;

// active_days in the file counts from now.
bool parseCodes(const std::string& json, std::chrono::system_clock::time_point now,
                std::vector<AccessCode>& out, std::string& error);
bool parseServers(const std::string& json, std::vector<ServerLocation>& out, std::string& error);

// PNG images keyed by country code, each a different arrangement of colours.
std::map<std::string, std::string> drawFlags(const std::vector<std::string>& countryCodes);

// Replaces every "{{NAME}}" whose NAME is in values; other text stays as it is.
std::string fillTemplate(const std::string& text, const std::map<std::string, std::string>& values);

// ISO 8601 in UTC with milliseconds, e.g. "2024-05-01T12:00:00.123Z".
std::string isoUtc(std::chrono::system_clock::time_point t);

} // namespace tarn::simdata
