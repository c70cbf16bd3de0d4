#pragma once

namespace com::fendo::quib::tv::Utils {

// Wipes the session token, the database, the active channel, the download
// stamps and the cached logos.
void ClearData();
// Whether a line-up is stored and younger than the update interval.
bool IsChannelsLoaded();
// Whether a guide is stored and younger than the update interval.
bool IsEpgActual();

}  // namespace com::fendo::quib::tv::Utils
