/*
 * Resolves the service's base URL and the certificate authorities its TLS connections trust. The
 * base URL is a developer override when one is set, else the build-time value. baseUrlProblem
 * checks a candidate against the shape the request layer expects. The PEM file named by the
 * TARN_API_CA override is read once, on first use. Its certificates and any error text come from
 * that single load, and the combined trusted list is built once after it.
 */
#include "api/ApiConfig.h"

#include "platform/DevOverrides.h"

#include <QFile>
#include <QSslConfiguration>
#include <QUrl>

namespace Api {

QString baseUrl() {
    // An empty override counts as unset, so the build's value applies.
    const QString fromEnvironment = Platform::devOverride("TARN_API_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(TARN_API_URL) : fromEnvironment;
}

QString baseUrlProblem(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != "https" || parsed.host().isEmpty())
        return QString("the API address \"%1\" is not an https:// URL").arg(url);
    // Checked on the raw text, so a base ending in "/api" parses as https yet fails here.
    if (!url.endsWith('/'))
        return QString("the API address \"%1\" must end with \"/\"").arg(url);
    if (parsed.hasQuery() || parsed.hasFragment())
        return QString("the API address \"%1\" must not carry a query or fragment").arg(url);
    return QString();
}

namespace {
struct ExtraCa {
    QList<QSslCertificate> certificates;
    QString problem;
};

const ExtraCa& extraCa() {
    // The lambda runs once per process, on the first call. A read failure is kept as text rather
    // than raised, and callers fetch it through extraCaProblem().
    static const ExtraCa loaded = [] {
        ExtraCa result;
        const QString path = Platform::devOverride("TARN_API_CA");
        if (path.isEmpty())
            return result;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.problem =
                QString("cannot read the CA file \"%1\": %2").arg(path, file.errorString());
            return result;
        }
        result.certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        if (result.certificates.isEmpty())
            result.problem = QString("the CA file \"%1\" holds no PEM certificate").arg(path);
        return result;
    }();
    return loaded;
}
} // namespace

const QList<QSslCertificate>& extraCaCertificates() {
    return extraCa().certificates;
}
const QList<QSslCertificate>& trustedCaCertificates() {
    // Built on the first call, after the extra file has been read, and not rebuilt if the system
    // store changes later.
    static const QList<QSslCertificate> trusted =
        QSslConfiguration::systemCaCertificates() + extraCaCertificates();
    return trusted;
}

QString extraCaProblem() {
    return extraCa().problem;
}

} // namespace Api
