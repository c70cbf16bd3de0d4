#include "input/AppInputWrapper.h"

namespace com::fendo::quib::tv {

bool AppInputWrapper::_isTouchSupported = false;

bool AppInputWrapper::IsTouchSupported() { return _isTouchSupported; }

void AppInputWrapper::SetTouchSupported(bool value) { _isTouchSupported = value; }

void AppInputWrapper::UpdateTouchSupported(bool value) { _isTouchSupported = value; }

}  // namespace com::fendo::quib::tv
