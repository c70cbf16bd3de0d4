/*
 * Supplies the sign-in chain with what identifies the session and the device: the token marker,
 * the login record, the device address and the login body. The device id comes from a hash of the
 * machine id, or from a stored random value when there is none; the address is computed from that
 * id once and then read back from the preferences. OrbApiManager compares this address with the
 * account's slots, and the login body sends it as the serial, so both use the same text. The login
 * record sits in a static object and ends with the process.
 */
#include "session/AuthUtils.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QtEndian>

#include "api/LoginDTO.h"
#include "api/LoginRequest.h"
#include "engine/BuildSettings.h"
#include "engine/Log.h"
#include "platform/SettingsStore.h"
#include "storage/AppPrefs.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Auth";
constexpr const char* kSignedOutToken = "-1";
// Key of the generated device id when the machine has no machine id.
constexpr const char* kKeyDeviceId = "KEY_DEVICE_ID";
// Salt of the device-id hash: ties the id to this app, so that it neither
// reveals the machine id nor matches ids other programs derive from it.
constexpr const char* kDeviceIdSalt = "com.fendo.quib.tv:device-id:v1:";
// Largest prime below 2^48.
constexpr quint64 kMacModulus = 281474976710597ULL;

// Guards g_machineIdPath: a QString must not be read while another thread assigns it.
QMutex g_pathMutex;
QString g_machineIdPath;

// An override path replaces both system paths instead of preceding them, so an unreadable override
// gives an empty id even on a machine that has one. Otherwise the first file with text left after
// trimming wins.
QByteArray ReadMachineId() {
    QStringList paths;
    {
        QMutexLocker lock(&g_pathMutex);
        if (!g_machineIdPath.isEmpty()) paths << g_machineIdPath;
    }
    if (paths.isEmpty()) paths << QStringLiteral("/etc/machine-id") << QStringLiteral("/var/lib/dbus/machine-id");
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray id = file.read(256).trimmed();
        if (!id.isEmpty()) return id;
    }
    return {};
}

QString RandomDeviceId() {
    quint64 value = QRandomGenerator::system()->generate64();
    return QStringLiteral("%1").arg(value, 16, 16, QLatin1Char('0'));
}
}  // namespace

bool AuthUtils::IsTokenExist() { return AppPrefs::GetToken() != QLatin1String(kSignedOutToken); }

namespace {
// Returned by reference so that storing and clearing both assign to the one static record.
LoginDTO& SessionLogin() {
    static LoginDTO login;
    return login;
}
}  // namespace

void AuthUtils::ClearToken() {
    AppPrefs::SetToken(QString::fromLatin1(kSignedOutToken));
    SessionLogin() = LoginDTO();
}

void AuthUtils::SetLoginDto(const LoginDTO& loginDto) { SessionLogin() = loginDto; }

LoginDTO AuthUtils::GetLoginDto() { return SessionLogin(); }

QString AuthUtils::GetMacAddress() {
    QString mac = AppPrefs::GetMacAddress();
    // Once stored, the address stays the same even if the device id changes later, so a slot taken
    // earlier still matches this device.
    if (mac.isEmpty()) {
        mac = GenerateMacByDeviceId();
        AppPrefs::SetMacAddress(mac);
    }
    return mac;
}

QString AuthUtils::GenerateMacByDeviceId() { return GenerateMacByDeviceId(GetDeviceId()); }

// Just the first eight characters count. For the id "1" the first byte is 0x31 and the rest are
// zero, so value and remainder are both 49; clearing bit 0 and setting bit 1 turns 0x31 into 0x32,
// which gives 32:00:00:00:00:00.
QString AuthUtils::GenerateMacByDeviceId(const QString& deviceId) {
    // ASCII bytes of the id; anything else becomes '?'. Ids shorter than
    // eight characters are padded with zero bytes.
    unsigned char bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8 && i < deviceId.size(); ++i) {
        const char16_t c = deviceId.at(i).unicode();
        bytes[i] = c < 0x80 ? static_cast<unsigned char>(c) : static_cast<unsigned char>('?');
    }
    // Signed little-endian; ASCII keeps the top bit clear, so it is positive.
    const qint64 value = qFromLittleEndian<qint64>(bytes);
    // The remainder is below 2^48, so the six bytes printed below hold it whole.
    const quint64 remainder = static_cast<quint64>(value) % kMacModulus;
    unsigned char out[8];
    qToLittleEndian<quint64>(remainder, out);
    out[0] = static_cast<unsigned char>((out[0] & ~0x01) | 0x02);  // unicast, locally administered
    QStringList parts;
    for (int i = 0; i < 6; ++i) parts << QStringLiteral("%1").arg(out[i], 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

LoginRequest AuthUtils::GetLoginRequestBody() {
    return GetLoginRequestBody(AppPrefs::GetUsername(), AppPrefs::GetPassword());
}

LoginRequest AuthUtils::GetLoginRequestBody(const QString& username, const QString& password) {
    LoginRequest request;
    request.Login = username;
    request.Pass = password;
    request.Serial = GetMacAddress();
    request.DeviceType = QStringLiteral("arm");
    request.DeviceModel = GetDeviceModel();
    request.DeviceVersion = GetDeviceVersion();
    request.ClientVersion = GetClientVersion();
    request.Subsystem = AppPrefs::GetSubsystem();
    request.Region = 2;
    request.IsVideoRestricted = false;
    return request;
}

QString AuthUtils::GetClientVersion() { return BuildSettings::VersionText(); }

QString AuthUtils::DeviceIdFromMachineId(const QByteArray& machineId) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray(kDeviceIdSalt));
    hash.addData(machineId);
    return QString::fromLatin1(hash.result().left(8).toHex());
}

void AuthUtils::SetMachineIdPath(const QString& path) {
    QMutexLocker lock(&g_pathMutex);
    g_machineIdPath = path;
}

QString AuthUtils::GetDeviceId() {
    const QByteArray machineId = ReadMachineId();
    if (!machineId.isEmpty()) return DeviceIdFromMachineId(machineId);
    QString stored = SettingsStore::Instance().GetString(QString::fromLatin1(kKeyDeviceId));
    // Any length but 16 is replaced, which covers the empty value of a first run. RandomDeviceId
    // pads with zeros, so what is stored here passes this test at the next call.
    if (stored.size() != 16) {
        stored = RandomDeviceId();
        SettingsStore::Instance().SetString(QString::fromLatin1(kKeyDeviceId), stored);
        Log::Warning(kTag, QStringLiteral("No machine id; using a generated device id"));
    }
    return stored;
}

QString AuthUtils::GetDeviceModel() {
    QFile file(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (file.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromUtf8(file.read(128)).trimmed();
        if (!name.isEmpty()) return name;
    }
    return QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture();
}

QString AuthUtils::GetDeviceVersion() { return QSysInfo::productVersion(); }

}  // namespace com::fendo::quib::tv
