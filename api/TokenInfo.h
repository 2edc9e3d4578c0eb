#pragma once

#include <QObject>

// The current pair of tokens and where they came from.
class TokenInfo : public QObject {
    Q_OBJECT

public:
    enum Kind { Device = 0, AccessCode = 1, None = 3 };

    explicit TokenInfo(QObject* parent = nullptr)
        : QObject(parent) {}

    int kind = None;
    QString access;
    QString refresh;

Q_SIGNALS:
    void infoChanged();
};
