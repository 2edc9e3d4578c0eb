#pragma once

#include <QObject>

// The server catalogue and the user's choice in it.
class ServersController : public QObject {
    Q_OBJECT

public:
    explicit ServersController(QObject* parent = nullptr);
};
