#pragma once

#include <QQuickImageProvider>

// Serves "image://flag/<icon>" to QML and the tray. Every request gets its own response; the
// images themselves are shared by all of them (see CountryFlagResponce).
class CountryFlagProvider : public QQuickAsyncImageProvider {
public:
    // Called on QML's image loader thread or on the GUI thread; the caller owns the response.
    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;
};
