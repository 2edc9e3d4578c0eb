/*
 * Classifies settings keys and JSON member names, without case, as access codes, tokens or
 * neither, and replaces a string under such a name with a masked code or a token fingerprint. JSON
 * bodies are walked recursively by redactObject, redactArray and redactValue: each member name
 * decides the kind of its value, and arrays hand their kind on to their items. Key paths in text
 * are found by a regular expression and masked in place. Authorization headers keep their first
 * word and have the rest fingerprinted.
 */
#include "settings/Secrets.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QVector>

namespace Secrets {
namespace {
enum class Kind { None, AccessCode, Token };

// Settings keys and JSON members that hold an access code or a token, compared without case.
// "key" is how the service names the access code in its bodies.
Kind kindOfName(const QString& name) {
    // Only these exact names match; a name such as "apiKey" is not masked.
    static const QStringList codeNames{"authCode", "code", "key", "access_code"};
    static const QStringList tokenNames{"access",       "refresh",       "token",
                                        "access_token", "refresh_token", "accessToken",
                                        "refreshToken"};
    if (codeNames.contains(name, Qt::CaseInsensitive))
        return Kind::AccessCode;
    if (tokenNames.contains(name, Qt::CaseInsensitive))
        return Kind::Token;
    return Kind::None;
}

// Kind::None returns the value unchanged.
QString masked(Kind kind, const QString& value) {
    switch (kind) {
    case Kind::AccessCode:
        return maskAccessCode(value);
    case Kind::Token:
        return tokenFingerprint(value);
    case Kind::None:
        break;
    }
    return value;
}

QJsonValue redactValue(const QJsonValue& value, Kind kind);

// Each member's own name decides its kind; an enclosing member's kind does not carry into a nested
// object.
QJsonObject redactObject(const QJsonObject& object) {
    QJsonObject result;
    for (auto it = object.begin(); it != object.end(); ++it)
        result.insert(it.key(), redactValue(it.value(), kindOfName(it.key())));
    return result;
}

QJsonArray redactArray(const QJsonArray& array, Kind kind) {
    QJsonArray result;
    for (const QJsonValue& item : array)
        result.append(redactValue(item, kind));
    return result;
}

// `kind` is what the member holding the value names; arrays pass it on to their strings.
QJsonValue redactValue(const QJsonValue& value, Kind kind) {
    if (value.isObject())
        return redactObject(value.toObject());
    if (value.isArray())
        return redactArray(value.toArray(), kind);
    // Numbers, booleans and null pass through unchanged even under a secret name.
    if (value.isString() && kind != Kind::None)
        return masked(kind, value.toString());
    return value;
}
} // namespace

QString maskAccessCode(const QString& code) {
    // For 16 characters, shown is min(3, 4) = 3, giving the first three, ten '*' and the last
    // three. For 7 characters, shown is 1. For 3 or fewer it is 0, so the result is all '*', and
    // an empty code stays empty. The length is always kept.
    const int shown = qMin(3, code.size() / 4);
    return code.left(shown) + QString(code.size() - 2 * shown, '*') + code.right(shown);
}

QString tokenFingerprint(const QString& token) {
    if (token.isEmpty())
        return QString();
    const QByteArray hash = QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
    // Four hex digits are the first two bytes of the hash.
    return QStringLiteral("sha256:") + QString::fromLatin1(hash.toHex().left(4));
}

QString loggedSettingValue(const QString& key, const QString& value) {
    return masked(kindOfName(key), value);
}

QByteArray redactJson(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return body;
    // A top-level array starts with no kind, so strings directly in it are kept while objects
    // inside are still redacted.
    if (document.isArray())
        return QJsonDocument(redactArray(document.array(), Kind::None))
            .toJson(QJsonDocument::Compact);
    return QJsonDocument(redactObject(document.object())).toJson(QJsonDocument::Compact);
}

QString redactKeyPaths(const QString& text) {
    // The code ends at '/', '?', '#', whitespace or a quote. For "/keys/own/ABCDEFGH/x" the
    // capture is ABCDEFGH, which becomes "AB****GH".
    static const QRegularExpression keyPath(QStringLiteral("/keys/(?:own/)?([^/?#\\s\"']+)"));
    QString result = text;
    // From the end, so the offsets of earlier matches stay valid.
    QVector<QRegularExpressionMatch> matches;
    for (auto it = keyPath.globalMatch(text); it.hasNext();)
        matches.append(it.next());
    for (int i = matches.size() - 1; i >= 0; --i) {
        const QRegularExpressionMatch& match = matches.at(i);
        result.replace(match.capturedStart(1), match.capturedLength(1),
                       maskAccessCode(match.captured(1)));
    }
    return result;
}

QString redactUrl(const QUrl& url) {
    return redactKeyPaths(url.toString());
}

QByteArray redactAuthorization(const QByteArray& header) {
    // "Bearer xyz" becomes "Bearer sha256:" followed by four hex digits. A header with no space is
    // fingerprinted whole, and an empty one comes back empty.
    const int space = header.indexOf(' ');
    if (space < 0)
        return tokenFingerprint(QString::fromUtf8(header)).toUtf8();
    return header.left(space + 1) +
           tokenFingerprint(QString::fromUtf8(header.mid(space + 1))).toUtf8();
}

} // namespace Secrets
