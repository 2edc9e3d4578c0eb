pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property string lato: latoLoader.name
    readonly property string latoBold: latoBoldLoader.name
    readonly property string awesome: awesomeLoader.name
    // The display face is fetched at build time; an offline build goes without it and uses Lato.
    readonly property string balooBhai: balooBhaiLoader.status === FontLoader.Ready
                                        ? balooBhaiLoader.name : latoBoldLoader.name

    property FontLoader latoLoader: FontLoader { source: "qrc:/assets/fonts/Lato-Regular.ttf" }
    property FontLoader latoBoldLoader: FontLoader { source: "qrc:/assets/fonts/Lato-Bold.ttf" }
    property FontLoader awesomeLoader: FontLoader { source: "qrc:/assets/fonts/AwesomeRegular.ttf" }
    // Registers the medium weight of the Lato family, used through font.weight.
    property FontLoader latoMediumLoader: FontLoader { source: "qrc:/assets/fonts/Lato-Medium.ttf" }
    property FontLoader balooBhaiLoader: FontLoader { source: "qrc:/assets/fonts/BalooBhai2-Bold.woff2" }
}
