#include "api/SettingsController.h"

#include <QClipboard>
#include <QGuiApplication>

SettingsController::SettingsController(QObject* parent)
    : QObject(parent) {}

void SettingsController::copyToClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
