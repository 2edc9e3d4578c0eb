/*
 * Helpers that main calls around building the QML engine. It answers help or version requests from
 * the raw arguments and chooses software rendering from the OS product version. It also registers
 * two QML singletons from resources and installs image providers along with an appLayoutDirection
 * context property that follows the application.
 */
#include "app/Startup.h"

#include "app/QrCode.h"
#include "servers/CountryFlagProvider.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QQmlApplicationEngine>
#include <QQmlContext>

namespace Startup {

QString helpOrVersionRequest(const QStringList& arguments) {
    // Exact words only: read as a cluster of short options, "-reverse" would hold a -v.
    static const QStringList names{"h", "?", "help", "v", "version"};
    // Index 0 is the program name and is skipped. For example, {"app", "-reverse", "--version"}
    // yields "--version", while {"app", "--", "-h"} yields an empty string.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == "--")
            break;
        const bool asked = argument.startsWith("--")
                               ? names.contains(argument.mid(2))
                               : argument.size() == 2 && argument.startsWith('-') &&
                                     names.contains(argument.mid(1));
        if (asked)
            return argument;
    }
    return QString();
}

bool needsSoftwareRendering(const QString& productVersion) {
    // Both substrings may sit anywhere in the text, in any case, and are checked independently of
    // each other.
    return productVersion.contains("7", Qt::CaseInsensitive) &&
           productVersion.contains("SP", Qt::CaseInsensitive);
}

void registerQmlSingletons() {
    qmlRegisterSingletonType(QUrl("qrc:/qml/FontHelper.qml"), "com.Brindle.lib", 1, 0,
                             "FontHelper");
    qmlRegisterSingletonType(QUrl("qrc:/qml/common/Notifier.qml"), "com.Brindle.lib", 1, 0,
                             "Notifier");
}

void prepareEngine(QQmlEngine& engine) {
    QZXing::registerQMLTypes();
    QZXing::registerQMLImageProvider(engine);
    engine.addImageProvider("flag", new CountryFlagProvider);

    engine.rootContext()->setContextProperty("appLayoutDirection",
                                             int(QGuiApplication::layoutDirection()));
    // The engine is the context object, so the connection ends with the engine. DirectConnection
    // updates the property as soon as the signal fires, and the rootContext check covers an engine
    // whose context is already gone.
    QObject::connect(
        qGuiApp, &QGuiApplication::layoutDirectionChanged, &engine,
        [&engine](Qt::LayoutDirection direction) {
            qDebug() << "layout direction changed"
                     << QMetaEnum::fromType<Qt::LayoutDirection>().valueToKey(direction);
            if (engine.rootContext())
                engine.rootContext()->setContextProperty("appLayoutDirection", int(direction));
        },
        Qt::DirectConnection);
}

} // namespace Startup
