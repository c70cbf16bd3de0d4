/*
 * Answers whether the machine counts as a TV or a handheld, from command-line switches, a stored
 * setting and the attached input devices. One process-wide holder keeps the facts in use; the
 * desktop ones are built on first request unless others were installed before. Switches are
 * checked first, so settings or devices are consulted only without them.
 */
#include "platform/DeviceFacts.h"

#include <QCoreApplication>
#include <QInputDevice>
#include <stdexcept>

#include "platform/SettingsStore.h"

namespace com::fendo::quib::tv {

namespace {
struct FactsHolder {
    std::shared_ptr<DeviceFacts> facts;
    // Tells a deliberately installed null from facts not built yet; without it Current() would
    // replace that null with desktop facts.
    bool replaced = false;
};
FactsHolder& Holder() {
    static FactsHolder holder;
    return holder;
}
}  // namespace

DeviceFacts& DeviceFacts::Current() {
    FactsHolder& holder = Holder();
    if (!holder.facts && !holder.replaced) {
        // Without an application object the list is empty, and it stays so until the facts are
        // replaced or reset.
        const QStringList arguments = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
        holder.facts = std::make_shared<DesktopDeviceFacts>(arguments);
    }
    if (!holder.facts) throw std::runtime_error("no device facts available");
    return *holder.facts;
}

// Drops the holder's share of the old facts, so a reference from Current() outlives this only if
// another owner exists.
void DeviceFacts::SetCurrent(std::shared_ptr<DeviceFacts> facts) {
    Holder().facts = std::move(facts);
    Holder().replaced = true;
}

void DeviceFacts::ResetCurrent() {
    Holder().facts.reset();
    Holder().replaced = false;
}

DesktopDeviceFacts::DesktopDeviceFacts(const QStringList& arguments) : _arguments(arguments) {}

bool DesktopDeviceFacts::HasSystemFeature(const QString& name) {
    if (name != QLatin1String(FEATURE_LEANBACK) && name != QLatin1String(FEATURE_TELEVISION)) return false;
    if (_arguments.contains(QStringLiteral("--tv"))) return true;
    // Any non-zero value counts; a missing setting reads as 0.
    return SettingsStore::Instance().GetInt(QString::fromLatin1(SETTING_TV), 0) != 0;
}

bool DesktopDeviceFacts::IsHandheld() {
    if (_arguments.contains(QStringLiteral("--touch"))) return true;
    return TouchIsPrimary(QInputDevice::devices());
}

bool DesktopDeviceFacts::TouchIsPrimary(const QList<const QInputDevice*>& devices) {
    bool touchScreen = false;
    bool otherPointer = false;
    for (const QInputDevice* device : devices) {
        // The window system's own virtual devices (X11 "Virtual core pointer",
        // "Virtual core XTEST pointer", a generic "core pointer") exist on every
        // machine and say nothing about the hardware.
        if (device->name().contains(QLatin1String("core pointer"), Qt::CaseInsensitive) ||
            device->name().startsWith(QLatin1String("Virtual core"), Qt::CaseInsensitive)) {
            continue;
        }
        switch (device->type()) {
            case QInputDevice::DeviceType::TouchScreen:
                touchScreen = true;
                break;
            case QInputDevice::DeviceType::Mouse:
            case QInputDevice::DeviceType::TouchPad:
            case QInputDevice::DeviceType::Stylus:
            case QInputDevice::DeviceType::Airbrush:
            case QInputDevice::DeviceType::Puck:
                otherPointer = true;
                break;
            // Keyboards and unknown types count for neither side.
            default:
                break;
        }
    }
    // A touch screen plus a mouse gives false, as does an empty list.
    return touchScreen && !otherPointer;
}

}  // namespace com::fendo::quib::tv
