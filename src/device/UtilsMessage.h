#pragma once
#include <QString>

namespace com::fendo::quib::tv::Utils {

// A toast with the message (through the app manager) plus one log line.
void ShowMessage(const QString& message);

}  // namespace com::fendo::quib::tv::Utils
