/*
 * Hands each flag image request to a new asynchronous response, which fetches or reuses the image
 * itself.
 */
#include "servers/CountryFlagProvider.h"

#include "servers/CountryFlagResponce.h"

QQuickImageResponse* CountryFlagProvider::requestImageResponse(const QString& id,
                                                               const QSize& requestedSize) {
    return new CountryFlagResponce(id, requestedSize);
}
