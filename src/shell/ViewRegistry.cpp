#include "shell/ViewRegistry.h"

#include <QQmlEngine>

#include "device/TabImage.h"
#include "feed/EmojiSpriteSheet.h"
#include "input/InputViewTypes.h"
#include "platform/VideoPlayers.h"
#include "player/FullscreenStatusText.h"
#include "screens/LanguageButton.h"
#include "screens/QuibWebView.h"
#include "screens/WebPageInput.h"
#include "screens/WebViewTrust.h"
#include "shell/AppShell.h"
#include "storage/PictureImageProvider.h"

namespace com::fendo::quib::tv {

void RegisterViewTypes(QQmlEngine& engine) {
    // Each subsystem adds its registration call here.
    AppShell::RegisterQmlTypes();
    RegisterInputViewTypes();
    VideoPlayers::RegisterQmlTypes();            // VideoSurface, VideoPlayers.shared / .stills
    PictureImageProvider::Register(engine);      // logos and posters (image://quibpicture/...)
    EmojiSpriteSheet::Register(engine);          // flag and brand emoji of headlines (image://quibemoji/...)
    (void)WebPageInput::Instance();              // Back goes to an open web page first
    static const bool webTypesRegistered = [] {  // once per process: the module is sealed after its first import
        qmlRegisterSingletonInstance<WebViewTrust>("Quib", 1, 0, "WebViewTrust", &WebViewTrust::Instance());
        qmlRegisterType<OpenHyperlinks>("Quib", 1, 0, "OpenHyperlinks");  // links in text open in the browser
        qmlRegisterType<FullscreenStatusText>("Quib", 1, 0, "FullscreenStatusText");
        qmlRegisterType<TabImage>("Quib", 1, 0, "TabImage");
        qmlRegisterType<LanguageButton>("Quib", 1, 0, "LanguageButton");
        return true;
    }();
    (void)webTypesRegistered;
}

}  // namespace com::fendo::quib::tv
