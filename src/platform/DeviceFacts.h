#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QInputDevice;

namespace com::fendo::quib::tv {

// What the platform says about the device: the system features it declares
// and whether it is a handheld (phone, tablet). Asked by the device checks at
// start; tests install their own facts.
class DeviceFacts {
public:
    virtual ~DeviceFacts() = default;

    static constexpr const char* FEATURE_LEANBACK = "android.software.leanback";
    static constexpr const char* FEATURE_TELEVISION = "android.hardware.type.television";

    // Whether the device declares the system feature `name`. Throws
    // std::exception when the platform cannot be asked.
    virtual bool HasSystemFeature(const QString& name) = 0;
    // Phones and tablets: touch is the primary input.
    virtual bool IsHandheld() = 0;

    // The facts of this device (the desktop implementation unless replaced).
    // Throws std::exception when no facts are available.
    static DeviceFacts& Current();
    // Replaces the facts (tests). Null: no facts, so Current() throws.
    static void SetCurrent(std::shared_ptr<DeviceFacts> facts);
    // Back to the desktop implementation.
    static void ResetCurrent();
};

// The desktop build's device facts. A desktop counts as a TV when started
// with "--tv" or when the settings hold "tv" = 1 (a TV-attached box running
// the desktop build); it then declares both TV features. It is a handheld
// when started with "--touch" or when its only pointing devices are touch
// screens (a tablet without mouse or touchpad).
class DesktopDeviceFacts : public DeviceFacts {
public:
    explicit DesktopDeviceFacts(const QStringList& arguments);

    static constexpr const char* SETTING_TV = "tv";

    bool HasSystemFeature(const QString& name) override;
    bool IsHandheld() override;

    // Touch screens are the only real pointing devices among `devices`.
    static bool TouchIsPrimary(const QList<const QInputDevice*>& devices);

private:
    QStringList _arguments;
};

}  // namespace com::fendo::quib::tv
