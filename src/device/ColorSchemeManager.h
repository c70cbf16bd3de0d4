#pragma once
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <mutex>
#include <optional>

#include "device/ColorSchemeSettings.h"

namespace com::fendo::quib::tv {

// Hands out the app's accent colour, loaded once from the built-in record
// "QuibOrbColorScheme". One manager exists for the run: the first request
// creates it (under InitLock) unless one is already there; with several,
// none is used and an error names the class.
class ColorSchemeManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QColor mainColor READ MainColor CONSTANT)

public:
    static constexpr const char* SettingsName = "QuibOrbColorScheme";
    // Used when the record cannot be read.
    static constexpr QRgb DEFAULT_MAIN_COLOR = 0xFFFF7A1A;

    explicit ColorSchemeManager(QObject* parent = nullptr);
    ~ColorSchemeManager() override;

    // The manager; nothing when several exist.
    static ColorSchemeManager* Instance();
    QColor MainColor();
    // The accent colour, or the default when no manager can be had.
    static QColor AccentColor();

    // Forgets the instance (tests); live objects stay.
    static void ResetForTests();

private:
    static void Initialize();

    static inline ColorSchemeManager* _instance = nullptr;
    static inline std::mutex InitLock;
    std::optional<ColorSchemeSettings> _currentSettings;
};

}  // namespace com::fendo::quib::tv
