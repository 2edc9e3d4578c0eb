#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// What the application log and the diagnostics output may show of the access code and the
// tokens. Users copy and export the log for support, so secrets in it are masked, but enough
// stays to tell one code or token from another.
namespace Secrets {

// The code with all but its first and last three characters replaced by '*'. A short code
// shows at most a quarter of its characters at each end, so at least half of it stays hidden.
QString maskAccessCode(const QString& code);

// "sha256:" and the first 4 hex digits of the SHA-256 of the token; empty for an empty token.
// The tokens are long random strings, so 16 bits of their hash reveal nothing that helps to
// guess them, yet two lines that carry the same token still show the same fingerprint.
QString tokenFingerprint(const QString& token);

// A settings value as the log shows it: masked when the key names an access code or a token.
QString loggedSettingValue(const QString& key, const QString& value);

// A JSON body with the string values of access-code and token members masked, at any depth,
// written compactly. Text that is not JSON comes back unchanged.
QByteArray redactJson(const QByteArray& body);

// Text with the access code of every ".../keys/<code>/..." or ".../keys/own/<code>/..." path
// in it masked: request URLs, and the network errors that quote them.
QString redactKeyPaths(const QString& text);
QString redactUrl(const QUrl& url);

// An Authorization header value with the token replaced by its fingerprint.
QByteArray redactAuthorization(const QByteArray& header);

} // namespace Secrets
