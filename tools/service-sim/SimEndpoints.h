// The service's API as the simulator answers it: one function per endpoint, chosen by a table of
// paths and methods.
#pragma once

#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace tarn {

struct RecordedRequest;
struct SimState;

namespace simapi {

// Answers a request that no fault took. Each endpoint takes the state's lock while it reads or
// changes it.
void answer(SimState& sim, const httplib::Request& req, const RecordedRequest& rec,
            httplib::Response& res);

void reply(httplib::Response& res, int status, const std::string& body);

} // namespace simapi
} // namespace tarn
