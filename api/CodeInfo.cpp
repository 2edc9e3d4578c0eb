/*
 * Holds the logged-in access code for the interface. Id, validity end and the two flags are
 * members, while the code text lives in the settings store under "authCode". Each setter writes
 * and emits its change signal only when the value differs. The validity text is recomputed on
 * every read.
 */
#include "api/CodeInfo.h"

#include "settings/AppSettings.h"

#include <QTime>

CodeInfo::CodeInfo(QObject* parent)
    : QObject(parent) {}

QString CodeInfo::code() const {
    return AppSettings::getParam<QString>("authCode", QString());
}

QString CodeInfo::validTill() const {
    return remainingText(QDateTime::currentDateTime().secsTo(m_validTillDate));
}

QString CodeInfo::remainingText(qint64 seconds) {
    // For 90000 s this gives 1 day, and the remaining 3600 s become 01:00, so the text is 1 day
    // and 1 hour. The hour is rounded: 5400 s (1:30) stays at 1 hour, and 5460 s (1:31) becomes 2.
    const qint64 days = seconds / 86400;
    const QTime rest = QTime(0, 0).addSecs(int(seconds - days * 86400));
    const int hours = rest.hour() + (rest.minute() > 30 ? 1 : 0);
    // Under one hour after rounding, only the day count is shown, e.g. for 1200 s.
    const QString hourPart = hours < 1 ? QString() : ' ' + tr("%n hour(s)", "", hours);
    return tr("%n day(s)", "", int(days)) + hourPart;
}

void CodeInfo::setId(int id) {
    if (id == m_id)
        return;
    m_id = id;
    Q_EMIT idChanged();
}

void CodeInfo::setValidTill(const QDateTime& validTill) {
    if (validTill == m_validTillDate)
        return;
    m_validTillDate = validTill;
    Q_EMIT validTillChanged();
}

void CodeInfo::setIsActive(bool isActive) {
    if (isActive == m_isActive)
        return;
    m_isActive = isActive;
    Q_EMIT isActiveChanged();
}

void CodeInfo::setCanActivate(bool canActivate) {
    if (canActivate == m_canActivate)
        return;
    m_canActivate = canActivate;
    Q_EMIT canActivateChanged();
}

void CodeInfo::setCode(const QString& code) {
    // Compared against the stored text, so setting the current code again writes nothing and emits
    // nothing.
    if (this->code() == code)
        return;
    AppSettings::setParam<QString>("authCode", code);
    Q_EMIT codeChanged();
}
