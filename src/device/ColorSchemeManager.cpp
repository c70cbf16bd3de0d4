/*
 * Keeps a register of living managers and picks the one that serves the accent colour.
 * Constructors and destructors maintain the register, and Initialize() consults it to adopt a sole
 * existing object, create one, or refuse when there are several. The colour record is read on the
 * first MainColor() call and kept in the manager, so AccentColor() costs a load only once per
 * manager.
 */
#include "device/ColorSchemeManager.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
// A function-local static is built on first use, so the register exists even for a manager
// constructed during static initialisation.
std::vector<ColorSchemeManager*>& Live() {
    static std::vector<ColorSchemeManager*> live;
    return live;
}
const QString kClassName = QStringLiteral("com::fendo::quib::tv::ColorSchemeManager");
}  // namespace

ColorSchemeManager::ColorSchemeManager(QObject* parent) : QObject(parent) { Live().push_back(this); }

ColorSchemeManager::~ColorSchemeManager() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Lets the next Instance() call search again instead of returning a dangling pointer.
    if (_instance == this) _instance = nullptr;
}

ColorSchemeManager* ColorSchemeManager::Instance() {
    if (!_instance) Initialize();
    return _instance;
}

void ColorSchemeManager::Initialize() {
    std::lock_guard lock(InitLock);
    // Checked again under the lock, because another caller may have set the instance after
    // Instance() looked.
    if (_instance) return;
    const auto& live = Live();
    if (live.size() > 1) {
        Log::Error(kClassName + QStringLiteral(" Something went really wrong  - there should never be more than 1 ") +
                   kClassName + QStringLiteral(" Reopening the scene might fix it."));
        // Leaves _instance null, so each later request repeats the search and the error until a
        // single manager remains.
        return;
    }
    if (live.size() == 1) {
        _instance = live.front();
        Log::Info("Singleton",
                  QStringLiteral("[Singleton] Using _instance already created: ") + _instance->objectName());
        return;
    }
    // Lives for the rest of the run, outside every screen group.
    auto* manager = new ColorSchemeManager();
    manager->setObjectName(QStringLiteral("ColorSchemeManager"));
    _instance = manager;
    Log::Info("Singleton", QStringLiteral("[Singleton] An instance of ") + kClassName +
                               QStringLiteral(" is needed in the scene, so '") + manager->objectName() +
                               QStringLiteral("' was created for the rest of the run."));
}

QColor ColorSchemeManager::MainColor() {
    if (!_currentSettings) {
        _currentSettings = ColorSchemeSettings::LoadResource(QString::fromLatin1(SettingsName));
        if (!_currentSettings) {
            Log::Warning(QStringLiteral("Colour scheme %1 not found: using the default accent").arg(SettingsName));
            ColorSchemeSettings fallback;
            fallback.mainColor = QColor::fromRgba(DEFAULT_MAIN_COLOR);
            // The fallback is cached like a loaded record: the warning appears once per manager
            // and the resource is not tried again.
            _currentSettings = fallback;
        }
    }
    return _currentSettings->MainColor();
}

QColor ColorSchemeManager::AccentColor() {
    ColorSchemeManager* manager = Instance();
    return manager ? manager->MainColor() : QColor::fromRgba(DEFAULT_MAIN_COLOR);
}

void ColorSchemeManager::ResetForTests() {
    std::lock_guard lock(InitLock);
    // The register is untouched, so a sole surviving manager is adopted again, with its cached
    // colour, by the next Instance() call.
    _instance = nullptr;
}

}  // namespace com::fendo::quib::tv
