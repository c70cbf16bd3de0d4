#pragma once
class QQmlEngine;

namespace com::fendo::quib::tv {

// Makes the C++ types that views use known to QML (the folders' QML modules
// Quib.Engine ... Quib.Shell) and adds the engine's image providers. Called
// for each engine before its first QML file loads (the app and the scene tests).
void RegisterViewTypes(QQmlEngine& engine);

}  // namespace com::fendo::quib::tv
