#include "input/InputViewTypes.h"

#include <QJSEngine>
#include <QQmlEngine>

#include "input/AppInputWrapper.h"
#include "input/ButtonLongPress.h"
#include "input/ButtonTextSelector.h"
#include "input/EventSystem.h"
#include "input/InputFieldArrowKeysHelper.h"
#include "input/PanelSelectionController.h"
#include "input/SelectableImageColor.h"
#include "input/TouchDetector.h"
#include "input/TouchOnlyItem.h"
#include "input/VerticalScrollToSelection.h"

namespace com::fendo::quib::tv {

void RegisterInputViewTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    constexpr const char* uri = "Quib";
    qmlRegisterSingletonType<AppInputWrapper>(uri, 1, 0, "AppInput", [](QQmlEngine*, QJSEngine*) -> QObject* {
        QObject* input = AppInputWrapper::Instance();
        QJSEngine::setObjectOwnership(input, QJSEngine::CppOwnership);
        return input;
    });
    qmlRegisterSingletonType<EventSystem>(uri, 1, 0, "EventSystem", [](QQmlEngine*, QJSEngine*) -> QObject* {
        QObject* events = &EventSystem::Instance();
        QJSEngine::setObjectOwnership(events, QJSEngine::CppOwnership);
        return events;
    });
    qmlRegisterType<TouchDetector>(uri, 1, 0, "TouchDetector");
    qmlRegisterType<ButtonLongPress>(uri, 1, 0, "ButtonLongPress");
    qmlRegisterType<ButtonTextSelector>(uri, 1, 0, "ButtonTextSelector");
    qmlRegisterType<SelectableImageColor>(uri, 1, 0, "SelectableImageColor");
    qmlRegisterType<InputFieldArrowKeysHelper>(uri, 1, 0, "InputFieldArrowKeysHelper");
    qmlRegisterType<PanelSelectionController>(uri, 1, 0, "PanelSelectionController");
    qmlRegisterType<VerticalScrollToSelection>(uri, 1, 0, "VerticalScrollToSelection");
    qmlRegisterType<TouchOnlyItem>(uri, 1, 0, "TouchOnlyItem");
}

}  // namespace com::fendo::quib::tv
