#include "servers/ServersController.h"

ServersController::ServersController(QObject* parent)
    : QObject(parent) {}
