#pragma once
#include <QByteArray>
#include <QString>

namespace com::fendo::quib::tv {

class LoginDTO;
class LoginRequest;

// The session and the device identity used by the sign-in chain.
class AuthUtils {
public:
    // The stored token differs from "-1".
    static bool IsTokenExist();
    // Stores the signed-out token "-1" and forgets the session's login record.
    static void ClearToken();

    // The middleware's login record of this run's session (every field it
    // sent; the account information shows them). Kept in memory only: each
    // start signs in again. Empty fields before the first sign-in.
    static void SetLoginDto(const LoginDTO& loginDto);
    static LoginDTO GetLoginDto();

    // The stored device address; generated from the device id and stored the
    // first time it is needed.
    static QString GetMacAddress();
    // The device address derived from this device's id.
    static QString GenerateMacByDeviceId();
    static QString GenerateVirtualMac() { return GenerateMacByDeviceId(); }
    // The derivation itself: six bytes "XX:XX:XX:XX:XX:XX" from a device id.
    static QString GenerateMacByDeviceId(const QString& deviceId);

    // The middleware login body for the stored (or the given) credentials.
    static LoginRequest GetLoginRequestBody();
    static LoginRequest GetLoginRequestBody(const QString& username, const QString& password);

    // "{version name} (build {version code})".
    static QString GetClientVersion();

    // The device's id: 16 lower-case hexadecimal digits, stable per
    // installation. On the desktop it is derived from the machine id with an
    // app-specific hash (the raw machine id never leaves the device); without
    // a machine id a random id is generated once and kept in the settings.
    static QString GetDeviceId();
    // Model name and operating-system release of the device.
    static QString GetDeviceModel();
    static QString GetDeviceVersion();

    // The hash that turns a machine id into the device id.
    static QString DeviceIdFromMachineId(const QByteArray& machineId);
    // Where the machine id is read from (tests point it elsewhere; empty: the system's).
    static void SetMachineIdPath(const QString& path);
};

}  // namespace com::fendo::quib::tv
