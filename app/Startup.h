#pragma once

#include <QString>

class QQmlEngine;

namespace Startup {
// Old Windows releases with a service pack render Qt Quick badly on the GPU path.
bool needsSoftwareRendering(const QString& productVersion);

void registerQmlSingletons();

// Installs the image providers and the layout direction that the window depends on.
void prepareEngine(QQmlEngine& engine);
} // namespace Startup
