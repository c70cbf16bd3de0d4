#pragma once
class QQmlEngine;

namespace com::fendo::quib::tv {

// Makes the C++ types that views use known to QML. Called once before the
// first QML file loads (the app and the scene tests).
void RegisterViewTypes(QQmlEngine& engine);

}  // namespace com::fendo::quib::tv
