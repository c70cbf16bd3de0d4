#include "shell/ViewRegistry.h"

#include <QQmlEngine>

#include "engine/QmlModule.h"
#include "feed/EmojiSpriteSheet.h"
#include "screens/WebPageInput.h"
#include "storage/PictureImageProvider.h"

// Each folder's QML module (quib_module(... QML) in src/CMakeLists.txt).
QUIB_DECLARE_QML_MODULE(Quib_Engine)
QUIB_DECLARE_QML_MODULE(Quib_Platform)
QUIB_DECLARE_QML_MODULE(Quib_Storage)
QUIB_DECLARE_QML_MODULE(Quib_Input)
QUIB_DECLARE_QML_MODULE(Quib_Device)
QUIB_DECLARE_QML_MODULE(Quib_Ui)
QUIB_DECLARE_QML_MODULE(Quib_Session)
QUIB_DECLARE_QML_MODULE(Quib_Cast)
QUIB_DECLARE_QML_MODULE(Quib_Player)
QUIB_DECLARE_QML_MODULE(Quib_Guide)
QUIB_DECLARE_QML_MODULE(Quib_Feed)
QUIB_DECLARE_QML_MODULE(Quib_Screens)
QUIB_DECLARE_QML_MODULE(Quib_Shell)

namespace com::fendo::quib::tv {

void RegisterViewTypes(QQmlEngine& engine) {
    // The types themselves say how QML sees them (QML_ELEMENT, QML_SINGLETON,
    // QML_UNCREATABLE); a new folder module is added here and above.
    QUIB_REGISTER_QML_MODULE(Quib_Engine);
    QUIB_REGISTER_QML_MODULE(Quib_Platform);
    QUIB_REGISTER_QML_MODULE(Quib_Storage);
    QUIB_REGISTER_QML_MODULE(Quib_Input);
    QUIB_REGISTER_QML_MODULE(Quib_Device);
    QUIB_REGISTER_QML_MODULE(Quib_Ui);
    QUIB_REGISTER_QML_MODULE(Quib_Session);
    QUIB_REGISTER_QML_MODULE(Quib_Cast);
    QUIB_REGISTER_QML_MODULE(Quib_Player);
    QUIB_REGISTER_QML_MODULE(Quib_Guide);
    QUIB_REGISTER_QML_MODULE(Quib_Feed);
    QUIB_REGISTER_QML_MODULE(Quib_Screens);
    QUIB_REGISTER_QML_MODULE(Quib_Shell);
    // Where the modules' qmldir files lie in the resources (Qt 6.4 does not
    // look there by itself): "import Quib" reads Quib's, which imports the
    // folders' modules in turn.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Image providers are the engine's own: one per engine.
    PictureImageProvider::Register(engine);  // logos and posters (image://quibpicture/...)
    EmojiSpriteSheet::Register(engine);      // flag and brand emoji of headlines (image://quibemoji/...)
    (void)WebPageInput::Instance();          // Back goes to an open web page first
}

}  // namespace com::fendo::quib::tv
