#pragma once
#include <QPointer>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

class SceneGroup;

// The remote's Back while an in-app web page is open: it goes back in the
// topmost page's history or closes the page, and nothing else acts on it.
// While a page is open (closing included) the screens below read no keys
// (ScreenInput), and Back does not quit the app; the quit rule the screen
// below had comes back when the last page has gone, unless the screen group
// changed meanwhile.
class WebPageInput : public Component {
    Q_OBJECT
public:
    // The one app-wide instance (made on first use).
    static WebPageInput& Instance();
    // Whether a page is open: the screens' keys are the page's.
    static bool IsPageOpen();

protected:
    void Update() override;

private:
    explicit WebPageInput(QObject* parent = nullptr);
    void OnPagesChanged();
    void HoldExitRule();

    bool _holding = false;
    bool _savedAllowExit = false;
    QPointer<SceneGroup> _scene;
};

}  // namespace com::fendo::quib::tv
