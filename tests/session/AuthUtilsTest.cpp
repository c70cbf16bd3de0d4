/*
 * Checks how a device id is obtained, how it becomes a MAC address, and what AppPrefs keeps
 * between calls. With no stored address, GetMacAddress passes GetDeviceId through
 * GenerateMacByDeviceId and stores the result. SetMachineIdPath stays in force after a call, so
 * tests that redirect it set it back.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "session/AuthUtils.h"
#include "storage/AppPrefs.h"

using namespace com::fendo::quib::tv;

TEST(AuthUtils, DeviceAddressWorkedExample) {
    EXPECT_EQ(AuthUtils::GenerateMacByDeviceId(QStringLiteral("0123456789abcdef")), "A2:EA:3E:33:34:35");
    // Only the first eight characters count.
    EXPECT_EQ(AuthUtils::GenerateMacByDeviceId(QStringLiteral("01234567ffffffff")), "A2:EA:3E:33:34:35");
}

TEST(AuthUtils, DeviceAddressIsUnicastLocalAndWellFormed) {
    const QRegularExpression form(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"));
    // The short and empty ids matter: with fewer than eight characters the result must still have
    // six full bytes.
    for (const QString& id : {QStringLiteral("ffffffffffffffff"), QStringLiteral("9774d56d682e549c"),
                              QStringLiteral("zz\u00e9\u00e9zzzzzzzz"), QStringLiteral("abc"), QString()}) {
        const QString mac = AuthUtils::GenerateMacByDeviceId(id);
        EXPECT_TRUE(form.match(mac).hasMatch()) << mac.toStdString();
        const int first = mac.left(2).toInt(nullptr, 16);
        // Bit 0 of the first byte marks a group address and bit 1 a locally administered one. 0xA2
        // ends in binary 10, so it passes.
        EXPECT_EQ(first & 0x03, 0x02) << mac.toStdString();
    }
    // A character outside ASCII reads as '?'.
    EXPECT_EQ(AuthUtils::GenerateMacByDeviceId(QStringLiteral("\u00e9bcdefgh")),
              AuthUtils::GenerateMacByDeviceId(QStringLiteral("?bcdefgh")));
}

TEST(AuthUtils, DesktopDeviceIdIsAHashOfTheMachineId) {
    QTemporaryDir dir;
    const QString path = dir.filePath("machine-id");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("4c4c4544004a3510804bb4c04f4e3332\n");
    file.close();
    AuthUtils::SetMachineIdPath(path);
    const QString id = AuthUtils::GetDeviceId();
    AuthUtils::SetMachineIdPath({});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(id).hasMatch()) << id.toStdString();
    // A slice of the machine id would also look like 16 hex digits, so the form check alone is not
    // enough.
    EXPECT_FALSE(QStringLiteral("4c4c4544004a3510804bb4c04f4e3332").contains(id));
    // The file ends with a newline and this argument does not, so equality shows that the newline
    // is left out of the hash.
    EXPECT_EQ(id, AuthUtils::DeviceIdFromMachineId("4c4c4544004a3510804bb4c04f4e3332"));
    EXPECT_NE(id, AuthUtils::DeviceIdFromMachineId("4c4c4544004a3510804bb4c04f4e3333"));
}

TEST(AuthUtils, WithoutMachineIdARandomIdIsKept) {
    AuthUtils::SetMachineIdPath(QStringLiteral("/nonexistent/machine-id"));
    const QString first = AuthUtils::GetDeviceId();
    const QString second = AuthUtils::GetDeviceId();
    AuthUtils::SetMachineIdPath({});
    EXPECT_EQ(first.size(), 16);
    // Two random ids would practically never match, so the second call must have read a stored
    // one.
    EXPECT_EQ(first, second);
}

TEST(AuthUtils, TokenAndStoredAddress) {
    // "-1" is the stored value for having no token.
    AppPrefs::SetToken(QStringLiteral("-1"));
    EXPECT_FALSE(AuthUtils::IsTokenExist());
    AppPrefs::SetToken(QStringLiteral("abc"));
    EXPECT_TRUE(AuthUtils::IsTokenExist());
    AuthUtils::ClearToken();
    EXPECT_EQ(AppPrefs::GetToken(), "-1");

    // An empty stored address makes the next call derive one.
    AppPrefs::SetMacAddress(QString());
    const QString mac = AuthUtils::GetMacAddress();
    EXPECT_EQ(AppPrefs::GetMacAddress(), mac);
    EXPECT_EQ(AuthUtils::GetMacAddress(), mac);
    EXPECT_EQ(mac, AuthUtils::GenerateMacByDeviceId(AuthUtils::GetDeviceId()));
}

TEST(AuthUtils, ClientVersion) {
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\S+ \(build \d+\)$)")).match(AuthUtils::GetClientVersion()).hasMatch())
        << AuthUtils::GetClientVersion().toStdString();
}
