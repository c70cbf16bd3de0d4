#pragma once

namespace com::fendo::quib::tv {

// Registers the input folder's QML module (Quib.Input: the singletons
// `AppInput` (AppInputWrapper) and `EventSystem`, the helper types
// TouchDetector, ButtonLongPress, ... ) for programs without the shell.
void RegisterInputViewTypes();

}  // namespace com::fendo::quib::tv
