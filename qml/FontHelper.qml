pragma Singleton
import QtQuick 2.15

QtObject {
    readonly property string lato: latoLoader.name
    readonly property string latoBold: latoBoldLoader.name
    readonly property string awesome: awesomeLoader.name
    // The display face is added with the rest of the page fonts; until then titles use Lato.
    readonly property string balooBhai: latoBoldLoader.name

    property FontLoader latoLoader: FontLoader { source: "qrc:/assets/fonts/Lato-Regular.ttf" }
    property FontLoader latoBoldLoader: FontLoader { source: "qrc:/assets/fonts/Lato-Bold.ttf" }
    property FontLoader awesomeLoader: FontLoader { source: "qrc:/assets/fonts/AwesomeRegular.ttf" }
}
