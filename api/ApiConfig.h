#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace Api {
// The service's API base URL: the build's value unless TARN_API_URL overrides it.
QString baseUrl();

// Empty when the URL can serve as the API base, else why not.
QString baseUrlProblem(const QString& url);

// Certificates trusted besides the system's: the PEM file named by TARN_API_CA.
const QList<QSslCertificate>& extraCaCertificates();
// The system's CA certificates and the extra ones, read once per process: reading the system's
// store walks every file in it.
const QList<QSslCertificate>& trustedCaCertificates();
QString extraCaProblem();

// Replies larger than this are cut off: no endpoint needs more, and a broken or hostile
// server must not be able to fill the memory.
constexpr qint64 maxReplyBytes = 4 * 1024 * 1024;
} // namespace Api
