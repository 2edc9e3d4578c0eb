#pragma once

// What QML test cases may do to the service simulator and the machine's connectivity.
#include "ServiceSim.h"
#include "api/SettingsController.h"

#include <QObject>
#include <atomic>

class SimControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString demoCode READ demoCode CONSTANT)

public:
    explicit SimControl(tarn::ServiceSim* sim, QObject* parent = nullptr)
        : QObject(parent)
        , m_sim(sim) {
        SettingsController::setConnectivityProbe([this] { return m_online.load(); });
    }

    QString demoCode() const { return tarn::ServiceSim::demoCode; }

    Q_INVOKABLE void failNext(const QString& endpoint, int count, int status, const QString& body) {
        m_sim->failNext(endpoint.toStdString(), count, status, body.toStdString());
    }
    Q_INVOKABLE void setDelay(const QString& endpoint, int ms) {
        m_sim->setDelay(endpoint.toStdString(), ms);
    }
    Q_INVOKABLE void clearFaults() { m_sim->clearFaults(); }
    Q_INVOKABLE int requestCount(const QString& endpoint) const {
        return int(m_sim->requests(endpoint.toStdString()).size());
    }
    Q_INVOKABLE void clearRequests() { m_sim->clearRequests(); }
    // The session notices within one connectivity poll, or at once through checkInternetConnection.
    Q_INVOKABLE void setOnline(bool online) { m_online = online; }

private:
    tarn::ServiceSim* m_sim;
    std::atomic<bool> m_online{true};
};
