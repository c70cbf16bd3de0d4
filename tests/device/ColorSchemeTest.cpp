/*
 * Checks how the accent colour is looked up, read from JSON and painted onto objects. The lookup
 * test works on process-wide state, so it resets the manager before it starts and depends on the
 * order of its requests. The painting test builds small objects from inline QML, hands them to
 * ColorSchemeElement::Paint and reads the colours back through their properties, so the reported
 * kind and the real change are checked side by side.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <memory>

#include "TestEnv.h"
#include "device/ColorSchemeElement.h"
#include "device/ColorSchemeManager.h"
#include "device/ColorSchemeSettings.h"
#include "engine/Log.h"
#include "input/ButtonTextSelector.h"

namespace com::fendo::quib::tv {
namespace {

// The alpha of 0.8 differs from each alpha expected below, so a paint that copied the whole colour
// instead of just red, green and blue would fail.
const QColor kMain = QColor::fromRgbF(1.0f, 0.5f, 0.0f, 0.8f);

// The caller owns the object, and the engine has to outlive it. QML that doesn't compile gives
// null; the failed expectation prints the component's errors but does not end the test.
std::unique_ptr<QObject> Create(QQmlEngine& engine, const char* qml) {
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\n") + qml, QUrl());
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}

// A property that doesn't exist gives an invalid QColor, not an error, and its red, green and blue
// read as 0.
QColor Prop(const QObject* o, const char* name) { return o->property(name).value<QColor>(); }

// The tolerance is wider than one step of an 8-bit channel (1/255, about 0.004), so a colour
// rounded to 8 bits on its way still passes.
void ExpectColour(const QColor& actual, float r, float g, float b, float a, const char* what) {
    EXPECT_NEAR(actual.redF(), r, 0.01) << what;
    EXPECT_NEAR(actual.greenF(), g, 0.01) << what;
    EXPECT_NEAR(actual.blueF(), b, 0.01) << what;
    EXPECT_NEAR(actual.alphaF(), a, 0.01) << what;
}

TEST(ColorScheme, FirstRequestCreatesTheManagerLaterOnesReuseItSeveralGiveNone) {
    test::LogCapture log;
    ColorSchemeManager::ResetForTests();
    ColorSchemeManager* first = ColorSchemeManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "ColorSchemeManager");
    EXPECT_EQ(ColorSchemeManager::Instance(), first);

    // Forgets the remembered pointer without deleting the object. The first manager must stay
    // alive, because it and the second one make the pair that the next request refuses to choose
    // from.
    ColorSchemeManager::ResetForTests();
    {
        ColorSchemeManager second;
        EXPECT_EQ(ColorSchemeManager::Instance(), nullptr);
        EXPECT_TRUE(log.Contains(
            "com::fendo::quib::tv::ColorSchemeManager Something went really wrong  - there should never be more than "
            "1 com::fendo::quib::tv::ColorSchemeManager Reopening the scene might fix it."))
            << log.Lines().join('\n').toStdString();
        // The accent can be read even when no single manager is found; the default colour is the
        // answer then.
        EXPECT_EQ(ColorSchemeManager::AccentColor(), QColor::fromRgba(ColorSchemeManager::DEFAULT_MAIN_COLOR));
    }
    // The one that is left is found again, not created anew.
    EXPECT_EQ(ColorSchemeManager::Instance(), first);
    if (Log::kVerbose) {
        EXPECT_TRUE(log.Contains("[Singleton] Using _instance already created: ColorSchemeManager"));
    }
}

// Alpha may be left out and then counts as 1, while red, green and blue are all needed.
TEST(ColorScheme, RecordReadsItsMainColourAndRejectsDamagedOnes) {
    const auto full = ColorSchemeSettings::FromJson(R"({"mainColor":{"r":1,"g":0.5,"b":0,"a":0.25}})");
    ASSERT_TRUE(full);
    ExpectColour(full->MainColor(), 1, 0.5f, 0, 0.25f, "with alpha");
    const auto opaque = ColorSchemeSettings::FromJson(R"({"mainColor":{"r":0,"g":0,"b":1}})");
    ASSERT_TRUE(opaque);
    EXPECT_DOUBLE_EQ(opaque->MainColor().alphaF(), 1.0);
    // In turn: empty text, an array as root, a string in place of the colour object, a colour
    // without blue, and JSON that is cut off. Each has to give no record at all, not a partly
    // filled colour.
    for (const char* bad : {"", "[]", "{\"mainColor\":\"#ff0000\"}", "{\"mainColor\":{\"r\":1,\"g\":1}}", "{"})
        EXPECT_FALSE(ColorSchemeSettings::FromJson(bad)) << bad;
}

// Paint answers with the name of the kind it chose, or an empty string if it changed nothing.
// Half-transparent blue (0, 0, 1, 0.5) painted with kMain becomes (1, 0.5, 0, 0.5).
TEST(ColorScheme, ElementsTakeTheAccentByKindKeepingTheirOwnAlpha) {
    QQmlEngine engine;
    // A text keeps its alpha; a node that is a text and carries button colours is painted as text only.
    auto text = Create(engine,
                       "Text { color: Qt.rgba(0, 0, 1, 0.5); property color normalColor: 'blue';"
                       " property color highlightedColor: 'blue'; property color pressedColor: 'blue' }");
    EXPECT_EQ(ColorSchemeElement::Paint(text.get(), kMain), "text");
    ExpectColour(Prop(text.get(), "color"), 1, 0.5f, 0, 0.5f, "text");
    ExpectColour(Prop(text.get(), "normalColor"), 0, 0, 1, 1, "button colours of a text");

    // A button: its three state colours, each with its own alpha.
    auto button = Create(engine,
                         "Item { property color normalColor: Qt.rgba(0, 0, 0, 1); property color highlightedColor:"
                         " Qt.rgba(0, 0, 0, 0.6); property color pressedColor: Qt.rgba(0, 0, 0, 0.3) }");
    EXPECT_EQ(ColorSchemeElement::Paint(button.get(), kMain), "button");
    ExpectColour(Prop(button.get(), "normalColor"), 1, 0.5f, 0, 1, "normal");
    ExpectColour(Prop(button.get(), "highlightedColor"), 1, 0.5f, 0, 0.6f, "highlighted");
    ExpectColour(Prop(button.get(), "pressedColor"), 1, 0.5f, 0, 0.3f, "pressed");

    // A semi-transparent picture keeps its alpha.
    auto picture = Create(engine, "Rectangle { color: Qt.rgba(1, 1, 1, 0.4) }");
    EXPECT_EQ(ColorSchemeElement::Paint(picture.get(), kMain), "picture");
    ExpectColour(Prop(picture.get(), "color"), 1, 0.5f, 0, 0.4f, "picture");

    // A focus text style takes the colour through its own hook (which keeps its selected alpha).
    ButtonTextSelector style;
    style.SetColorSelected(QColor::fromRgbF(0, 0, 1, 0.5f));
    EXPECT_EQ(ColorSchemeElement::Paint(&style, kMain), "buttonTextSelector");
    ExpectColour(style.ColorSelected(), 1, 0.5f, 0, 0.5f, "focus text style");

    // Anything else is left alone.
    auto plain = Create(engine, "Item {}");
    EXPECT_EQ(ColorSchemeElement::Paint(plain.get(), kMain), "");
    // A null object is accepted and treated like one of no known kind.
    EXPECT_EQ(ColorSchemeElement::Paint(nullptr), "");
}

}  // namespace
}  // namespace com::fendo::quib::tv
