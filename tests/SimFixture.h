#pragma once

// Starts the service simulator in-process on an ephemeral loopback port and points the
// client's API address and trusted CA at it.
#include "ServiceSim.h"

#include <QtTest>
#include <memory>

inline std::unique_ptr<tarn::ServiceSim> startSim() {
    auto sim = std::make_unique<tarn::ServiceSim>();
    if (!sim->start())
        qFatal("service simulator did not start: %s", sim->errorString().c_str());
    qputenv("TARN_API_URL", QByteArray::fromStdString(sim->baseUrl()));
    qputenv("TARN_API_CA", QByteArray::fromStdString(sim->caCertPath()));
    return sim;
}

inline QByteArray headerOf(const tarn::RecordedRequest& request, const char* name) {
    return QByteArray::fromStdString(request.header(name));
}
