#pragma once

namespace com::fendo::quib::tv {

// Makes the input layer known to QML (module "Quib"): the singletons
// `AppInput` (AppInputWrapper) and `EventSystem`, and the helper types
// TouchDetector, ButtonLongPress, ButtonTextSelector, SelectableImageColor,
// InputFieldArrowKeysHelper, PanelSelectionController,
// VerticalScrollToSelection and TouchOnlyItem.
void RegisterInputViewTypes();

}  // namespace com::fendo::quib::tv
