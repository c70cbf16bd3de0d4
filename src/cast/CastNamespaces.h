#pragma once
// Names of the cast protocol's namespaces and well-known endpoints.

namespace com::fendo::quib::tv::castns {

inline constexpr const char* CONNECTION = "urn:x-cast:com.google.cast.tp.connection";
inline constexpr const char* HEARTBEAT = "urn:x-cast:com.google.cast.tp.heartbeat";
inline constexpr const char* RECEIVER = "urn:x-cast:com.google.cast.receiver";
inline constexpr const char* MEDIA = "urn:x-cast:com.google.cast.media";
// The platform endpoint of every receiver.
inline constexpr const char* RECEIVER_ID = "receiver-0";
// The DNS-SD service type receivers announce.
inline constexpr const char* SERVICE_TYPE = "_googlecast._tcp";

}  // namespace com::fendo::quib::tv::castns
