#pragma once

#include <QDateTime>
#include <QObject>

// The access code the user is logged in with. The code itself lives in the settings store so
// that every reader shares it and it survives restarts.
class CodeInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(int id READ id NOTIFY idChanged)
    Q_PROPERTY(QString code READ code NOTIFY codeChanged)
    Q_PROPERTY(QString validTill READ validTill NOTIFY validTillChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool canActivate READ canActivate NOTIFY canActivateChanged)

public:
    explicit CodeInfo(QObject* parent = nullptr);

    int id() const { return m_id; }
    QString code() const;
    // Remaining validity as the connect page shows it, computed against the local clock.
    QString validTill() const;
    static QString remainingText(qint64 seconds);
    QDateTime validTillDate() const { return m_validTillDate; }
    bool isActive() const { return m_isActive; }
    bool canActivate() const { return m_canActivate; }

    void setId(int id);
    void setValidTill(const QDateTime& validTill);
    void setIsActive(bool isActive);
    void setCanActivate(bool canActivate);
    void setCode(const QString& code);

Q_SIGNALS:
    void codeChanged();
    void canActivateChanged();
    void isActiveChanged();
    void validTillChanged();
    void idChanged();

private:
    QDateTime m_validTillDate;
    bool m_isActive = false;
    bool m_canActivate = false;
    int m_id = -1;
};
