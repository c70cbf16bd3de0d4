/*
 * Passes the Quib_Input module to the QML registration macros on request.
 */
#include "input/InputViewTypes.h"

#include "engine/QmlModule.h"

QUIB_DECLARE_QML_MODULE(Quib_Input)

namespace com::fendo::quib::tv {

void RegisterInputViewTypes() { QUIB_REGISTER_QML_MODULE(Quib_Input); }

}  // namespace com::fendo::quib::tv
