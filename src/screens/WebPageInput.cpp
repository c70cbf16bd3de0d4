#include "screens/WebPageInput.h"

#include "engine/FrameLoop.h"
#include "input/AppInputWrapper.h"
#include "screens/QuibWebView.h"
#include "ui/SceneGroup.h"

namespace com::fendo::quib::tv {

WebPageInput& WebPageInput::Instance() {
    static auto* instance = new WebPageInput();
    return *instance;
}

bool WebPageInput::IsPageOpen() { return WebPages::Instance().Count() > 0; }

WebPageInput::WebPageInput(QObject* parent) : UiLayer(parent) {
    setObjectName(QStringLiteral("WebPageInput"));
    SetLayerKind(LayerKind::System);
    SetKeymap({{UiAction::Back, [this] { OnBack(); }}});
    SetActive(IsPageOpen());
    connect(&WebPages::Instance(), &WebPages::pagesChanged, this, &WebPageInput::OnPagesChanged);
    // Screens may allow quitting while a page is open (a routine of theirs):
    // take it back before the input layer's step of the next frame.
    connect(&FrameLoop::Instance(), &FrameLoop::frameStarted, this, [this] {
        if (_holding) HoldExitRule();
    });
    OnPagesChanged();
}

void WebPageInput::HoldExitRule() {
    if (!AppInputWrapper::AllowExitToHome()) return;
    _savedAllowExit = true;
    AppInputWrapper::SetAllowExitToHome(false);
}

void WebPageInput::OnPagesChanged() {
    SetActive(IsPageOpen());
    if (IsPageOpen()) {
        if (_holding) return;
        _holding = true;
        _savedAllowExit = false;
        _scene = SceneGroup::Current();
        HoldExitRule();
        return;
    }
    if (!_holding) return;
    _holding = false;
    SceneGroup* now = SceneGroup::Current();
    if (_savedAllowExit && now == _scene.data()) AppInputWrapper::SetAllowExitToHome(true);
    _savedAllowExit = false;
    _scene = nullptr;
}

void WebPageInput::OnBack() {
    const QList<QObject*> pages = WebPages::Instance().Pages();
    // The topmost page that is not already on its way out.
    for (qsizetype i = pages.size() - 1; i >= 0; --i) {
        auto* page = qobject_cast<QuibWebView*>(pages[i]);
        if (page && !page->IsClosing()) {
            page->GoBackOrClose();
            return;
        }
    }
}

}  // namespace com::fendo::quib::tv
