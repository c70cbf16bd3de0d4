#pragma once
#include <QColor>
#include <QString>
#include <optional>

namespace com::fendo::quib::tv {

// The colour-scheme record kept among the app's built-in resources: one main
// (accent) colour. Stored as JSON {"mainColor": {"r":..,"g":..,"b":..,"a":..}}
// with channels as floats 0..1.
class ColorSchemeSettings {
public:
    QColor mainColor;
    QColor MainColor() const { return mainColor; }

    // Reads a record; nothing when the text is not one.
    static std::optional<ColorSchemeSettings> FromJson(const QByteArray& json);
    // Loads the resource of that name from the built-in resources.
    static std::optional<ColorSchemeSettings> LoadResource(const QString& name);
};

}  // namespace com::fendo::quib::tv
