// The full-screen status label: written when first shown, then only when the state changes.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <memory>

#include "TestEnv.h"
#include "player/FullscreenStatusText.h"

using namespace com::fendo::quib::tv;

namespace {

TEST(FullscreenStatusTextTest, WritesTheStateOnceAndThenOnlyItsChanges) {
    test::ManualTime time;
    QQuickItem label;
    QQuickItem other;
    label.setProperty("text", QStringLiteral("untouched"));  // a dynamic property stands for Text.text
    bool fullScreen = true;
    FullscreenStatusText status;
    status.SetFullScreenQuery([&] { return fullScreen; });
    status.SetTarget(&label);
    time.Frame();
    EXPECT_EQ(label.property("text").toString(), "TRUE");

    // Someone else writes the label: left alone while the state stays.
    label.setProperty("text", QStringLiteral("edited"));
    time.Frame();
    EXPECT_EQ(label.property("text").toString(), "edited");
    fullScreen = false;
    time.Frame();
    EXPECT_EQ(label.property("text").toString(), "FALSE");

    // Another element assigned: it is written instead.
    status.SetTextElement(&other);
    time.Frame();
    EXPECT_EQ(other.property("text").toString(), "FALSE");
    fullScreen = true;
    time.Frame();
    EXPECT_EQ(other.property("text").toString(), "TRUE");
    EXPECT_EQ(label.property("text").toString(), "FALSE");
}

}  // namespace
