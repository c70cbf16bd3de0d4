/*
 * Tests the web page layer by calling its page-started and page-finished handlers directly and
 * stepping the clock by hand. Closing has two stages, a timed hide and then a deferred delete, so
 * the tests keep pages in QPointers, run the time out and deliver DeferredDelete before they
 * expect null. Open pages are also counted in WebPages, which is shared by the whole process. The
 * last test covers the click handler for links in text.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>

#include "TestEnv.h"
#include "screens/QuibWebView.h"

using namespace com::fendo::quib::tv;

namespace {
struct WebViewTest : ::testing::Test {
    // Declared before root, so the manual clock exists first and is destroyed last.
    test::ManualTime time;
    Component root;
};
}  // namespace

TEST_F(WebViewTest, FadesOutOnEachStartAndInOnEachFinishWithSquaredCurve) {
    QPointer<QuibWebView> page = QuibWebView::OpenInWebView("https://example.test/a", "HELP", &root, true);
    EXPECT_EQ(page->Title(), "HELP");
    EXPECT_TRUE(page->IsShown());
    time.Frame();
    EXPECT_DOUBLE_EQ(page->PageOpacity(), 0.0) << "set-up hides the page until it has loaded";

    page->OnPageFinished(200);
    time.Run(0.15, 0.05);  // half the fade: opacity = (0.5)^2
    EXPECT_NEAR(page->PageOpacity(), 0.25, 1e-6);
    time.Run(0.2, 0.05);
    EXPECT_DOUBLE_EQ(page->PageOpacity(), 1.0);

    // A second page starts: fade out from 1; its finish mid-fade fades in from where it is.
    page->OnPageStarted();
    time.Run(0.15, 0.05);
    const double mid = page->PageOpacity();
    // The fade out follows the same curve downwards: 1 - 0.5 squared is 0.75.
    EXPECT_NEAR(mid, 0.75, 1e-6);
    page->OnPageFinished(200);
    time.Run(0.15, 0.05);
    // Half of the new fade covers a quarter of the remaining way: 0.75 + 0.25 * 0.25 = 0.8125. A
    // restart from zero would show 0.25 and flicker.
    EXPECT_NEAR(page->PageOpacity(), mid + (1.0 - mid) * 0.25, 1e-6);
    time.Run(0.3, 0.05);
    EXPECT_DOUBLE_EQ(page->PageOpacity(), 1.0);
    page->Close();
}

TEST_F(WebViewTest, BackGoesBackWithHistoryAndClosesOnTheFirstPage) {
    QPointer<QuibWebView> page = QuibWebView::OpenInWebView("https://example.test/", "MY ACCOUNT", &root, false);
    time.Frame();
    // Going back is only requested by signal, so the spy is where it shows.
    QSignalSpy back(page.data(), &QuibWebView::goBackRequested);
    page->SetCanGoBack(true);
    page->GoBackOrClose();
    EXPECT_EQ(back.count(), 1);
    EXPECT_FALSE(page->IsClosing());

    page->SetCanGoBack(false);
    page->GoBackOrClose();
    EXPECT_TRUE(page->IsClosing());
    EXPECT_FALSE(page->IsShown()) << "hide animation starts at once";
    EXPECT_EQ(WebPages::Instance().Count(), 1) << "the layer stays during the 0.4 s hide";
    time.Run(0.45);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(WebPages::Instance().Count(), 0);
}

TEST_F(WebViewTest, PauseClosesOnlyPagesThatAskForIt) {
    // The last argument decides whether a page closes on pause: true here, false for the account
    // page.
    QPointer<QuibWebView> help = QuibWebView::OpenInWebView("https://example.test/help", "HELP", &root, true);
    QPointer<QuibWebView> account = QuibWebView::OpenInWebView("https://example.test/acc", "MY ACCOUNT", &root, false);
    time.Frame();
    // Emitted by hand in place of the platform suspending the app.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationSuspended);
    EXPECT_TRUE(help->IsClosing());
    EXPECT_FALSE(account->IsClosing());
    // Answering yes also starts the close, which is why this page is gone below as well.
    EXPECT_TRUE(account->OnCloseRequested()) << "the web view's own close request is answered yes";
    time.Run(0.5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(help.isNull());
    EXPECT_TRUE(account.isNull());
}

TEST(OpenHyperlinks, PlainTextOpensNothing) {
    OpenHyperlinks links;
    EXPECT_FALSE(links.OnPointerClick(QString()));
}
