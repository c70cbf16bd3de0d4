#pragma once
#include <QString>

namespace com::fendo::quib::tv {

// Account-service addresses: the base address (a build setting) followed by
// "/misc/light-rest?action=" and the action name; the API key is a setting.
class QuibOrbConstants {
public:
    static QString BASE_URL();
    static QString ACTION_PREFIX() { return BASE_URL() + QStringLiteral("/misc/light-rest?action="); }
    static QString CHECK_IF_EXISTS() { return ACTION_PREFIX() + QStringLiteral("check_if_exists"); }
    static QString GET_MACMOBILE_1() { return ACTION_PREFIX() + QStringLiteral("get_macmobile1"); }
    static QString GET_MACMOBILE_2() { return ACTION_PREFIX() + QStringLiteral("get_macmobile2"); }
    static QString SET_MACMOBILE_1() { return ACTION_PREFIX() + QStringLiteral("set_macmobile1"); }
    static QString SET_MACMOBILE_2() { return ACTION_PREFIX() + QStringLiteral("set_macmobile2"); }
    static QString GET_MACWIRED() { return ACTION_PREFIX() + QStringLiteral("get_macwired"); }
    static QString ADD_USER() { return ACTION_PREFIX() + QStringLiteral("add_user"); }
    static QString API_KEY();
};

}  // namespace com::fendo::quib::tv
