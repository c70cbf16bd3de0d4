// The settings screens' rules on their own: the interval cycle, the region
// text, the full-screen rule on a display of a known size, language buttons.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "device/AppManager.h"
#include "device/WindowDisplay.h"
#include "screens/AccountInfoPanel.h"
#include "screens/LanguageButton.h"
#include "screens/SettingParametersPanel.h"
#include "screens/ToggleLanguageParam.h"
#include "storage/AppPrefs.h"
#include "ui/Localization.h"

using namespace com::fendo::quib::tv;

namespace {

// The cycle runs 4, 6, 8, 12, 24, -1 and back to 4. A stored value outside it, such as 5, 0 or 48,
// starts again at 4.
TEST(SettingsPanels, IntervalCycleAndItsLabel) {
    const struct {
        int stored, next;
    } cases[] = {{4, 6}, {6, 8}, {8, 12}, {12, 24}, {24, -1}, {-1, 4}, {5, 4}, {0, 4}, {48, 4}};
    for (const auto& c : cases) EXPECT_EQ(SettingParametersPanel::NextInterval(c.stored), c.next) << c.stored;

    Localization::Instance().SetCurrentLanguage(QStringLiteral("en"));
    SettingParametersPanel panel;
    // Starting at 24 makes the first switch reach -1, which is shown as DISABLED, and the second
    // wrap round to 4.
    AppPrefs::SetUpdateInterval(24);
    panel.SwitchInterval();
    EXPECT_EQ(AppPrefs::GetUpdateInterval(), -1);
    EXPECT_EQ(panel.TextUpdateInterval(), "DISABLED");
    panel.SwitchInterval();
    EXPECT_EQ(panel.TextUpdateInterval(), "4 HOURS");
    Localization::Instance().SetCurrentLanguage(QStringLiteral("fr"));
    // No interval was switched in between, so the new text can only come from the language.
    EXPECT_NE(panel.TextUpdateInterval(), "4 HOURS") << "the label follows a language change";
    Localization::Instance().SetCurrentLanguage(QStringLiteral("en"));
    // The language and the interval are stored outside the panel and would otherwise carry over
    // into later tests.
    AppPrefs::SetUpdateInterval(6);
}

// Blanks around a number are ignored, so " 2 " is still Europe. A number without a name, such as
// 3, passes through unchanged, and empty text stays empty.
TEST(SettingsPanels, RegionShowsNamesForNumbersAndOtherTextAsSent) {
    EXPECT_EQ(AccountInfoPanel::RegionText("1"), "North America");
    EXPECT_EQ(AccountInfoPanel::RegionText(" 2 "), "Europe");
    EXPECT_EQ(AccountInfoPanel::RegionText("Europe"), "Europe");
    EXPECT_EQ(AccountInfoPanel::RegionText("3"), "3");
    EXPECT_EQ(AccountInfoPanel::RegionText(""), "");
}

// A display whose window changes only when told, like a window manager that
// honours every request.
class FakeDisplay : public WindowDisplay {
public:
    QSize WindowSize() const override { return size; }
    bool IsFullScreen() const override { return fullScreen; }
    QList<QSize> SupportedResolutions() const override { return resolutions; }
    void SetResolution(const QSize& s, FullScreenMode mode) override {
        size = s;
        // The state is derived from the requested mode, so the next toggle sees the result of the
        // one before.
        fullScreen = mode == FullScreenMode::FullScreenWindow;
        ++calls;
    }
    FullScreenMode CurrentMode() const override {
        return fullScreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed;
    }
    QSize size{1280, 720};
    bool fullScreen = false;
    // Kept in ascending order, because the panel takes the last entry as the largest.
    QList<QSize> resolutions{{1280, 720}, {1920, 1080}, {3840, 2160}};
    int calls = 0;
};

// Going full screen asks for 3840x2160, the last entry. Going back asks for half of each side,
// 1920x1080, whatever size the window had before.
TEST(SettingsPanels, FullScreenAtTheLargestResolutionWindowedAtHalfOfIt) {
    ASSERT_TRUE(AppManager::IsStandalone());
    FakeDisplay display;
    SettingParametersPanel panel;
    panel.SetDisplay(&display);
    panel.ToggleFullScreen();
    EXPECT_TRUE(display.fullScreen);
    EXPECT_EQ(display.size, QSize(3840, 2160)) << "the last (largest) resolution";
    panel.ToggleFullScreen();
    EXPECT_FALSE(display.fullScreen);
    EXPECT_EQ(display.size, QSize(1920, 1080)) << "half its width and half its height";
    // The decision follows the window's state, not the last request.
    display.fullScreen = false;
    display.size = QSize(1000, 600);
    panel.ToggleFullScreen();
    EXPECT_TRUE(display.fullScreen);

    display.resolutions.clear();
    // Earlier toggles have already raised the counter, so the check compares with this value and
    // not with zero.
    const int calls = display.calls;
    test::LogCapture log;
    panel.ToggleFullScreen();
    EXPECT_EQ(display.calls, calls) << "no resolutions known: nothing changes";
}

// Follows one shared language through a button, a failed request and the cycling control. Each
// part starts from the language that the part before it left behind.
TEST(SettingsPanels, LanguageButtonsAndTheLanguageCycle) {
    Localization& l10n = Localization::Instance();
    l10n.SetCurrentLanguage(QStringLiteral("en"));
    LanguageButton german;
    // Naming the button's language does not switch to it; that takes Apply. English is therefore
    // still current at the next check.
    german.SetLanguageName(QStringLiteral("de-AT"));
    EXPECT_FALSE(german.IsCurrent());
    german.Apply();
    EXPECT_EQ(l10n.CurrentLanguage(), "de") << "found without its region";
    EXPECT_TRUE(german.IsCurrent());

    test::LogCapture log;
    LanguageButton unknown;
    // Unlike SetLanguageName, this tries to switch at once, so the warning is logged without a
    // call to Apply.
    unknown.SetLanguage(QStringLiteral("Klingon"));
    EXPECT_TRUE(log.Contains(QStringLiteral("Localization for Klingon language doesn't exist.")));
    EXPECT_EQ(l10n.CurrentLanguage(), "de") << "the language stays";

    ToggleLanguageParam toggle;
    EXPECT_EQ(toggle.CurrentLanguageText(), "Deutsch");
    // Takes one step per language, starting at Deutsch. The last step must therefore arrive back
    // at Deutsch, which shows the wrap.
    const QStringList seen = [&] {
        QStringList names;
        for (int i = 0; i < toggle.Languages().size(); ++i) {
            toggle.ApplyNextLanguage();
            names << toggle.CurrentLanguageText();
        }
        return names;
    }();
    EXPECT_EQ(seen, (QStringList{"Fran\u00e7ais", "English", "Deutsch"})) << "wraps at the end";
    l10n.SetCurrentLanguage(QStringLiteral("en"));
}

}  // namespace
