// The application update against the stand-in: the version check, the
// download of the package and its signature, the check against the update
// key, the install into a versioned folder, and the next start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

#include "SessionFixture.h"
#include "api/ApplicationResponse.h"
#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "screens/UpdateAppDialog.h"
#include "session/AppInstaller.h"
#include "session/AppPackage.h"
#include "session/QuibApiManager.h"
#include "storage/PictureElement.h"
#include "ui/DataLoadingDialog.h"
#include "ui/ShowMessageDialog.h"

namespace com::fendo::quib::tv::test {
namespace {

// Joins a manager, its three dialogs and a private install folder for one test. The build claims
// version 100 while the service offers 101, so an update is available unless a test changes that.
class AppUpdate : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        ASSERT_TRUE(_install.isValid());
        BuildSettings::Set(QStringLiteral("install_dir"), _install.path());
        BuildSettings::Set(QStringLiteral("version_code"), QStringLiteral("100"));
        Service().SetAppVersion(101);
        Service().SetPackageSigning(quib_standin::StandIn::PackageSigning::Good);
        // A package left by an earlier test could be taken as a stored download and skip the
        // request. Both versions go, with their signatures, so each test starts without either.
        for (int v : {101, 102}) QFile::remove(QuibApiManager::ApkFilePath(QString::number(v)));
        for (int v : {101, 102}) QFile::remove(QuibApiManager::ApkFilePath(QString::number(v)) + ".sig");
        _manager = std::make_unique<QuibApiManager>();
        _loading = new DataLoadingDialog(_manager.get());
        _loading->SetActive(false);
        _message = new ShowMessageDialog(_manager.get());
        _message->SetActive(false);
        _dialog = new UpdateAppDialog(_manager.get());
        _manager->SetDataLoadingDialog(_loading);
        _manager->SetShowMessageDialog(_message);
        _manager->SetUpdateAppDialog(_dialog);
        _time.Frame();
    }
    // The manager is destroyed before the base fixture tears down. The service gets version 100
    // and good signing back, so what a test set here does not reach a later user of the same
    // service.
    void TearDown() override {
        _manager.reset();
        Service().SetAppVersion(100);
        Service().SetPackageSigning(quib_standin::StandIn::PackageSigning::Good);
        SessionFixture::TearDown();
    }

    // Builds the offer by hand, so a test can start an update without the version check or the
    // dialog. The version is part of the file name: Offer(101) points to /app/quib-tv-101.apk.
    ApplicationDTO Offer(int version) const {
        ApplicationDTO dto;
        dto.Title = QStringLiteral("Quib TV");
        dto.PackageName = BuildSettings::PackageName();
        dto.VersionNumber = version;
        dto.ApkPath = QString::fromStdString(Service().HttpBase()) + QStringLiteral("/app/quib-tv-%1.apk").arg(version);
        return dto;
    }
    // Starts the update and waits until it has ended one way or the other.
    void RunUpdate(int version) {
        _manager->LoadAndInstallApk(Offer(version));
        // A failed ASSERT in a helper returns from the helper only. After a timeout the calling
        // test goes on, and its own checks fail as well.
        ASSERT_TRUE(WaitUntil([&] { return !_manager->IsUpdateRunning(); }, 20000));
        _time.Frame();
    }
    // Looks for leftovers of each stage: the package, its signature, the version folder and the
    // pending version. The last condition wants no directory at all in the install folder, which
    // also catches a half-unpacked one under another name. Plain files there are not looked at.
    bool NothingInstalled(int version) const {
        return !QFile::exists(QuibApiManager::ApkFilePath(QString::number(version))) &&
               !QFile::exists(QuibApiManager::ApkFilePath(QString::number(version)) + ".sig") &&
               !QFileInfo::exists(AppInstaller::VersionFolder(version)) && AppInstaller::PendingVersion() == 0 &&
               QDir(_install.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
    }
    // A hidden dialog reads as empty even if it still holds an old text, so comparing with ""
    // means that no message is showing.
    QString Message() const { return _message->IsActiveSelf() ? _message->Text() : QString(); }

    // QTemporaryDir removes the folder when the fixture goes, and the versions installed in it go
    // too.
    QTemporaryDir _install;
    ManualTime _time;
    std::unique_ptr<QuibApiManager> _manager;
    DataLoadingDialog* _loading = nullptr;
    ShowMessageDialog* _message = nullptr;
    UpdateAppDialog* _dialog = nullptr;
};

// The rule has two steps: find the first entry with exactly this package name, then compare its
// version with the build's 100. With 99 followed by 140 the search ends at 99, so 140 is not
// offered. An entry of another package is passed over, so 102 behind it is found.
TEST_F(AppUpdate, OffersOnlyTheFirstEntryOfThisPackageWhenItIsNewer) {
    const QString self = BuildSettings::PackageName();
    const auto entry = [](const QString& package, int version) {
        ApplicationDTO dto;
        dto.PackageName = package;
        dto.VersionNumber = version;
        return dto;
    };
    struct Case {
        const char* what;
        QVector<ApplicationDTO> apps;
        // Empty when the dialog must stay closed.
        std::optional<int> offered;
    };
    const Case cases[] = {
        {"one newer", {entry(self, 101)}, 101},
        {"same", {entry(self, 100)}, std::nullopt},
        {"older", {entry(self, 99)}, std::nullopt},
        {"only the first entry counts", {entry(self, 99), entry(self, 140)}, std::nullopt},
        {"other package", {entry(QStringLiteral("com.other.app"), 999), entry(self, 102)}, 102},
        {"case matters", {entry(self.toUpper(), 999)}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closed before each row, so an offer left open by the row before cannot decide this one.
        _dialog->SetActive(false);
        ApplicationResponse response;
        response.packageList = c.apps;
        _manager->HandleApplicationResponse(response);
        EXPECT_EQ(_dialog->IsActiveSelf(), c.offered.has_value());
        // The number is compared only for an expected offer. Without one the optional is empty and
        // must not be dereferenced.
        if (c.offered) {
            EXPECT_EQ(_dialog->VersionNumber(), *c.offered);
        }
    }

    // From the stand-in's document.
    _dialog->SetActive(false);
    _manager->CheckAppVersion();
    ASSERT_TRUE(WaitUntil([&] { return _dialog->IsActiveSelf(); }, 5000));
    EXPECT_EQ(_dialog->TitleText(), "Quib TV");
    EXPECT_EQ(_dialog->VersionNumber(), 101);
    // The picture has its own wait, so the test does not depend on it being there when the dialog
    // opens.
    ASSERT_TRUE(WaitUntil([&] { return _dialog->LogoImage()->HasImage(); }, 5000)) << "the package's picture";
    Service().SetAppVersion(100);
    _dialog->SetActive(false);
    _manager->CheckAppVersion();
    // The condition is never true, which turns WaitUntil into a plain 300 ms wait. A late answer
    // could still open the dialog in that time. The result is ignored because the timeout is the
    // expected end.
    WaitUntil([] { return false; }, 300);
    EXPECT_FALSE(_dialog->IsActiveSelf()) << "nothing newer: nothing shown";
}

TEST_F(AppUpdate, DialogUpdateStartsTheDownloadAndCancelClosesAfterADelay) {
    _dialog->ShowPanel(Offer(101));
    _time.Frame();
    _dialog->OnCancelClick();
    // The first step stops at 0.05 s, before the 0.1 s delay is over. The next brings the total to
    // 0.15 s, past it.
    _time.Run(0.05);
    EXPECT_TRUE(_dialog->IsActiveSelf()) << "cancel closes 0.1 s later";
    _time.Run(0.1);
    EXPECT_FALSE(_dialog->IsActiveSelf());
    EXPECT_EQ(Service().RequestCount("apk"), 0);

    _dialog->ShowPanel(Offer(101));
    _time.Frame();
    _dialog->OnUpdateClick();
    // Neither this nor the loading dialog is waited for, so OnUpdateClick has to close the one and
    // show the other before it returns.
    EXPECT_FALSE(_dialog->IsActiveSelf()) << "update closes at once";
    EXPECT_TRUE(_loading->IsActiveSelf());
    EXPECT_EQ(_loading->Message(), "New version dowload");
    // The download is left to end, so teardown does not destroy the manager in the middle of it.
    ASSERT_TRUE(WaitUntil([&] { return !_manager->IsUpdateRunning(); }, 20000));
}

// Install, trial start, confirmation and fallback form one sequence, since each stage works on the
// state the one before it left.
TEST_F(AppUpdate, InstalledVersionRunsFromTheNextStartAndAFailedOneFallsBack) {
    RunUpdate(101);
    EXPECT_FALSE(_loading->IsActiveSelf());
    EXPECT_EQ(Message(), "Version 101 is installed. It starts the next time you open the app.");
    const QString package = QuibApiManager::ApkFilePath(QStringLiteral("101"));
    EXPECT_TRUE(package.endsWith(QStringLiteral("/Quib TV.101.apk")));
    EXPECT_TRUE(QFile::exists(package));
    EXPECT_TRUE(QFile::exists(package + ".sig"));
    EXPECT_FALSE(QFile::exists(package + ".part")) << "the temporary name is gone";
    EXPECT_EQ(AppInstaller::PendingVersion(), 101);
    const QString folder = AppInstaller::VersionFolder(101);
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // The next start hands over to the new version.
    const QString installed = QStringLiteral("/usr/bin/quib-tv-as-installed");
    // A non-empty result is the program to run instead of the current one. An empty result means
    // that the current one carries on.
    const QString next = AppInstaller::SelectAtStart(installed, QString());
    EXPECT_EQ(next, folder + QStringLiteral("/bin/quib-tv"));
    EXPECT_TRUE(AppInstaller::IsTrial());
    EXPECT_EQ(AppInstaller::CurrentVersion(), 101);
    QProcess started;
    // The unpacked program is really run, which shows that it is executable, that its content is
    // intact and that arguments reach it.
    started.start(next, {QStringLiteral("--tv")});
    ASSERT_TRUE(started.waitForFinished(5000));
    EXPECT_EQ(started.readAllStandardOutput().trimmed(), "quib-tv version 101 started with: --tv");
    // The new version itself starts on: it is the one selected.
    EXPECT_TRUE(AppInstaller::SelectAtStart(next, QStringLiteral("101")).isEmpty());
    // Until this call 101 is on trial. Confirming ends the trial, so the next SelectAtStart picks
    // 101 again instead of falling back.
    AppInstaller::ConfirmStarted();
    EXPECT_FALSE(AppInstaller::IsTrial());
    EXPECT_EQ(AppInstaller::SelectAtStart(installed, QString()), next) << "started as installed: the update runs";

    // 102 arrives but never confirms its start: the start after goes back to 101.
    Service().SetAppVersion(102);
    RunUpdate(102);
    ASSERT_EQ(AppInstaller::PendingVersion(), 102);
    // This call puts 102 on trial. The next SelectAtStart but no ConfirmStarted in between counts
    // as a failed start, so that call returns 101 and removes the folder of 102.
    EXPECT_EQ(AppInstaller::SelectAtStart(next, QString()), AppInstaller::VersionFolder(102) + "/bin/quib-tv");
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the previous version stays until the new one started once";
    EXPECT_EQ(AppInstaller::SelectAtStart(installed, QString()), next) << "102 never confirmed: back to 101";
    EXPECT_EQ(AppInstaller::CurrentVersion(), 101);
    EXPECT_FALSE(QFileInfo::exists(AppInstaller::VersionFolder(102)));
    EXPECT_FALSE(AppInstaller::IsTrial());
}

TEST_F(AppUpdate, BadPackagesAreRefusedAndNothingIsInstalled) {
    using Signing = quib_standin::StandIn::PackageSigning;
    struct Case {
        const char* what;
        Signing signing;
        // Empty when the service answers normally and the signing or the key is what is wrong.
        std::optional<quib_standin::Fault> fault;
        QString key;  // "" = the stand-in's
        // True where a package arrived but did not verify. A download that failed by itself ends
        // without a message.
        bool message;
        const char* endpoint = "apk";  // where the fault goes
    };
    const Case cases[] = {
        {"tampered", Signing::Tampered, std::nullopt, "", true},
        {"another key", Signing::WrongKey, std::nullopt, "", true},
        {"truncated", Signing::Good, quib_standin::Fault::WithBody(quib_standin::Fault::Body::Truncated), "", true},
        {"no update key in this build", Signing::Good, std::nullopt, "-", true},
        {"no answer", Signing::Good, quib_standin::Fault::Drop(2), "", false},
        {"not found", Signing::Good, quib_standin::Fault::Status(404), "", false},
        // Ends at the signature's own small cap, not after half a gigabyte.
        {"endless signature", Signing::Good, quib_standin::Fault::EndlessWithStatus(0), "", false, "apk_sig"},
    };
    // Read before the loop because each row writes the setting. The "-" row clears it and the
    // others put this value back, the last one included, so the setting ends as it was found.
    const QString key = BuildSettings::Get(QStringLiteral("update_public_key"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Service().SetPackageSigning(c.signing);
        // A fault of the row before may still be in force, so it is removed before this row sets
        // its own.
        Service().ClearFaults();
        if (c.fault) Service().InjectFault(c.endpoint, *c.fault);
        BuildSettings::Set(QStringLiteral("update_public_key"), c.key == "-" ? QString() : key);
        _message->SetActive(false);
        const double before = test::ResidentMb();
        // The peak is reset just before the update, so the difference below belongs to this row.
        // From 100 MB at the start, a peak of 164 MB passes and 165 MB fails.
        test::ResetPeakResident();
        RunUpdate(101);
        EXPECT_LE(test::PeakResidentMb() - before, 64) << "the answers are held within their caps";
        EXPECT_FALSE(_loading->IsActiveSelf()) << "the loading dialog closes";
        EXPECT_TRUE(NothingInstalled(101));
        if (c.message) {
            EXPECT_EQ(Message(), "The update package could not be verified. It was deleted and nothing was installed.");
        } else {
            EXPECT_EQ(Message(), "") << "a failed download shows nothing";
        }
    }
}

TEST_F(AppUpdate, StoredPackageIsReusedOnlyWhenItStillVerifies) {
    RunUpdate(101);
    ASSERT_EQ(AppInstaller::PendingVersion(), 101);
    const QString package = QuibApiManager::ApkFilePath(QStringLiteral("101"));
    // Installed again (e.g. the folder was removed): the stored file is used.
    QDir(AppInstaller::VersionFolder(101)).removeRecursively();
    // Earlier requests are forgotten, so the count of 0 below speaks for the second run alone.
    Service().ClearRequests();
    RunUpdate(101);
    EXPECT_EQ(Service().RequestCount("apk"), 0) << "a stored package that verifies is not downloaded again";
    EXPECT_TRUE(QFileInfo(AppInstaller::VersionFolder(101)).isDir());

    // A stored package that was changed on disk is replaced by a new download.
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(file.size() - 1);
    const char last = file.read(1).at(0);
    // Reading the byte moved the position past it, so it is set back to overwrite that byte and
    // not append one.
    file.seek(file.size() - 1);
    // Flipping the lowest bit, 0x41 to 0x40 for example, changes the content but keeps the size. A
    // comparison of sizes would not notice it; the signature check does.
    file.write(QByteArray(1, char(last ^ 1)));
    // Closing writes the change out before the manager reads the file.
    file.close();
    Service().ClearRequests();
    RunUpdate(101);
    EXPECT_EQ(Service().RequestCount("apk"), 1);
    QFile again(package), sig(package + ".sig");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly) && sig.open(QIODevice::ReadOnly));
    // Checks the stored pair directly against the build's key, so the changed package must have
    // been replaced and not merely requested again.
    EXPECT_TRUE(AppPackage::Verify(again.readAll(), sig.readAll(), AppPackage::BuildPublicKey()));
}

TEST_F(AppUpdate, SlowDownloadShowsItsProgress) {
    Service().InjectFault("apk", quib_standin::Fault::Drip(96 * 1024));
    _manager->LoadAndInstallApk(Offer(101));
    ASSERT_TRUE(WaitUntil([&] { return _loading->HasProgress(); }, 10000));
    EXPECT_TRUE(_loading->IsActiveSelf());
    EXPECT_FALSE(_loading->ProgressText().isEmpty());
    // A fraction below 1 shows that the progress was seen during the download. The pending version
    // at the end shows that slow delivery still leads to an install.
    EXPECT_LT(_loading->Fraction(), 1.0);
    ASSERT_TRUE(WaitUntil([&] { return !_manager->IsUpdateRunning(); }, 20000));
    EXPECT_EQ(AppInstaller::PendingVersion(), 101);
}

// The archive's own rules, on packages that carry a valid signature: what a
// signed but malformed package would do is still refused.
TEST(AppPackageFormat, UnsafeOrInconsistentArchivesDoNotUnpack) {
    // Lays out a package: an eight-byte mark, the manifest length in four bytes with the highest
    // first, the manifest, then the file contents. A manifest of 300 bytes gives the length bytes
    // 0, 0, 1, 44.
    const auto archive = [](const QByteArray& manifest, const QByteArray& body) {
        QByteArray out("QUIBPKG1");
        const quint32 n = quint32(manifest.size());
        out += char(n >> 24);
        out += char(n >> 16);
        out += char(n >> 8);
        out += char(n);
        return out + manifest + body;
    };
    // JSON has no octal numbers, so modes are decimal: 493 is 0755. The 2541 in the odd mode row
    // is 04755, the same with the set-user-ID bit added.
    const QByteArray good =
        R"({"package_name":"p","version_code":2,"executable":"bin/x","files":[{"path":"bin/x","size":3,"mode":493}]})";
    QTemporaryDir dir;
    QString error;
    // The good archive goes first. If it did not unpack, the refusals below would say nothing
    // about the defect each row carries.
    EXPECT_TRUE(AppPackage::Unpack(archive(good, "abc"), dir.filePath("ok"), &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("ok/bin/x")).isExecutable());
    // The rows with a path outside the folder name the same path as executable, so that the two
    // still agree and the refusal is not due to an unlisted executable.
    const struct {
        const char* what;
        QByteArray manifest;
        QByteArray body;
    } cases[] = {
        {"leaves the folder",
         R"({"package_name":"p","version_code":2,"executable":"../x","files":[{"path":"../x","size":3,"mode":493}]})",
         "abc"},
        {"absolute path",
         R"({"package_name":"p","version_code":2,"executable":"/tmp/x","files":[{"path":"/tmp/x","size":3,"mode":493}]})",
         "abc"},
        {"shorter than its files", good, "ab"},
        {"longer than its files", good, "abcd"},
        {"odd mode",
         R"({"package_name":"p","version_code":2,"executable":"bin/x","files":[{"path":"bin/x","size":3,"mode":2541}]})",
         "abc"},
        {"executable not listed",
         R"({"package_name":"p","version_code":2,"executable":"bin/y","files":[{"path":"bin/x","size":3,"mode":493}]})",
         "abc"},
        {"no version", R"({"package_name":"p","executable":"bin/x","files":[{"path":"bin/x","size":3,"mode":493}]})",
         "abc"},
        {"not JSON", "{", "abc"},
    };
    int i = 0;
    for (const auto& c : cases) {
        // Each row gets a folder of its own, so its existence check cannot be affected by another
        // row.
        const QString folder = dir.filePath(QStringLiteral("bad%1").arg(i++));
        EXPECT_FALSE(AppPackage::Unpack(archive(c.manifest, c.body), folder, &error)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(folder)) << c.what;
    }
    // For the first row, ../x seen from bad0 would be x beside that folder, which the folder
    // checks in the loop would not notice.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x")));
    EXPECT_FALSE(AppPackage::Unpack("QUIBPKG0", dir.filePath("mark"), &error));
}

}  // namespace
}  // namespace com::fendo::quib::tv::test
