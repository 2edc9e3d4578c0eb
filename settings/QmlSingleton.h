#pragma once

#include <QQmlEngine>

// Registers T's process-wide object as the QML singleton `name` of com.Brindle.lib 1.0. The
// engine is told the object is not its own, so it never deletes it.
template <typename T> int registerQmlSingleton(const char* name) {
    return qmlRegisterSingletonType<T>(
        "com.Brindle.lib", 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* {
            T* object = T::instance();
            QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
            return object;
        });
}
