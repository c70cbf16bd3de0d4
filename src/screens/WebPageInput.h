#pragma once
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class SceneGroup;

// The remote's Back while an in-app web page is open: it goes back in the
// topmost page's history or closes the page, and nothing else acts on it.
// A System layer, shown while a page is open (closing included): the screens
// below take no keys, and Back does not quit the app; the quit rule the screen
// below had comes back when the last page has gone, unless the screen group
// changed meanwhile.
class WebPageInput : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    // The one app-wide instance (made on first use).
    static WebPageInput& Instance();
    // Whether a page is open: the screens' keys are the page's.
    static bool IsPageOpen();

private:
    void OnBack();
    explicit WebPageInput(QObject* parent = nullptr);
    void OnPagesChanged();
    void HoldExitRule();

    bool _holding = false;
    bool _savedAllowExit = false;
    QPointer<SceneGroup> _scene;
};

}  // namespace com::fendo::quib::tv
