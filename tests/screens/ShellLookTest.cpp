// The look of the shell's screens in the real window: type sizes, the safe
// margins of the 1920 x 1080 layout and the focus ring, read from the live
// Qt Quick items.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "TestEnv.h"
#include "device/AppManager.h"
#include "device/ColorSchemeManager.h"
#include "harness/ShellHarness.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/MainNavigation.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

using namespace com::fendo::quib::tv;

namespace {

constexpr double kSafeX = 96, kSafeY = 54, kWidth = 1920, kHeight = 1080;

class ShellLook : public ::testing::Test, public test::ShellHarness {
protected:
    void SetUp() override {
        StoreOneFreshChannel();  // home opens without a loading dialog
        ASSERT_TRUE(StartShell());
        OpenGroup(SceneNavigation::SCENE_NAME_MAIN);
    }
    void TearDown() override { StopShell(); }

    // Checks the screen now shown: no text below the caption size, every text inside the safe area.
    void ExpectReadableAndInsideTheSafeArea(const char* screen) const {
        // Slides and fades run on the animation clock, not the frame clock: let them end.
        test::WaitUntil([] { return false; }, 600);
        const auto texts = VisibleTexts();
        ASSERT_FALSE(texts.empty()) << screen;
        for (const auto& [item, rect] : texts) {
            // A collapsed side panel waits left of the layout or under the panel beside it.
            if (rect.left() < 0) continue;
            const QString text = item->property("text").toString().left(40);
            const int size = item->property("font").value<QFont>().pixelSize();
            EXPECT_GE(size, 24) << screen << ": " << text.toStdString();
            // Focused controls grow by 6 %: a few units of slack.
            EXPECT_GE(rect.left(), kSafeX - 12) << screen << ": " << text.toStdString();
            EXPECT_LE(rect.right(), kWidth - kSafeX + 12) << screen << ": " << text.toStdString();
            EXPECT_GE(rect.top(), kSafeY - 12) << screen << ": " << text.toStdString();
            EXPECT_LE(rect.bottom(), kHeight - kSafeY + 12) << screen << ": " << text.toStdString();
        }
    }
};

TEST_F(ShellLook, MenuAndParametersTextSizesSafeAreaAndFocusRing) {
    Key(Qt::Key_Left);
    ASSERT_EQ(MainNavigation::Instance()->CurrentArrangement(), "Menu");
    ExpectReadableAndInsideTheSafeArea("menu");
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    ASSERT_EQ(MainNavigation::Instance()->CurrentArrangement(), "Parameters");
    ExpectReadableAndInsideTheSafeArea("parameters");

    // Screen titles at the title size.
    QStringList titles;
    for (const auto& [item, rect] : VisibleTexts()) {
        if (!QString::fromLatin1(item->metaObject()->className()).startsWith("ScreenTitle")) continue;
        titles << item->property("text").toString();
        EXPECT_EQ(item->property("font").value<QFont>().pixelSize(), 48) << titles.last().toStdString();
    }
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Parameters", "Settings"}));

    // The focused entry: accent outline of 4 and a 6 % larger scale, reached within the transition.
    QQuickItem* focused = Item("intervalEntry");
    QQuickItem* other = Item("languageEntry");
    ASSERT_TRUE(focused && other);
    ASSERT_TRUE(focused->hasActiveFocus());
    EXPECT_TRUE(test::WaitUntil([&] { return std::abs(focused->scale() - 1.06) < 1e-3; }, 2000)) << focused->scale();
    QObject* border = focused->property("border").value<QObject*>();
    ASSERT_TRUE(border);
    EXPECT_EQ(border->property("width").toInt(), 4);
    EXPECT_EQ(border->property("color").value<QColor>().rgb(), ColorSchemeManager::AccentColor().rgb());
    EXPECT_DOUBLE_EQ(other->scale(), 1.0);
    EXPECT_EQ(other->property("border").value<QObject*>()->property("width").toInt(), 0) << "no ring without focus";
}

TEST_F(ShellLook, DialogsStayReadableAndInsideTheSafeArea) {
    Key(Qt::Key_Left);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    ASSERT_EQ(MainNavigation::Instance()->CurrentArrangement(), "AccountInfo");
    ExpectReadableAndInsideTheSafeArea("account information");
    MainNavigation::Instance()->ShowDebugSettings(true);
    Frames(2);
    ExpectReadableAndInsideTheSafeArea("diagnostics");
}

TEST_F(ShellLook, HomeAndGuideStayReadableAndInsideTheSafeArea) {
    ASSERT_EQ(MainNavigation::Instance()->CurrentArrangement(), "Home");
    ExpectReadableAndInsideTheSafeArea("home");
    Key(Qt::Key_Left);
    Key(Qt::Key_Return);  // the menu's guide entry: the guide with its group dialog
    ASSERT_EQ(MainNavigation::Instance()->CurrentArrangement(), "Guide");
    ExpectReadableAndInsideTheSafeArea("guide group dialog");
    Key(Qt::Key_Escape);
    ExpectReadableAndInsideTheSafeArea("guide");
}

}  // namespace
