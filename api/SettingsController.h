#pragma once

#include <QObject>

// The user's session with the VPN service, and the small desktop services the pages need.
class SettingsController : public QObject {
    Q_OBJECT

public:
    explicit SettingsController(QObject* parent = nullptr);

public Q_SLOTS:
    void copyToClipboard(const QString& text);
};
