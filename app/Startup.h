#pragma once

#include <QString>
#include <QStringList>

class QQmlEngine;

namespace Startup {
// The first request for help or the version among the arguments (before a "--"), as written;
// empty when there is none.
QString helpOrVersionRequest(const QStringList& arguments);

// Old Windows releases with a service pack render Qt Quick badly on the GPU path.
bool needsSoftwareRendering(const QString& productVersion);

void registerQmlSingletons();

// Installs the image providers and the layout direction that the window depends on.
void prepareEngine(QQmlEngine& engine);
} // namespace Startup
