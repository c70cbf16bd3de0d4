#include "ui/MainNavigator.h"

#include <algorithm>
#include <vector>

namespace com::fendo::quib::tv {

namespace {
// The live navigators, oldest first: the newest is the current group's (a
// group being replaced lives on until its successor is up).
template <typename T>
std::vector<T*>& Live() {
    static std::vector<T*> live;
    return live;
}
template <typename T>
void Remove(T* navigator) {
    auto& live = Live<T>();
    live.erase(std::remove(live.begin(), live.end(), navigator), live.end());
}
}  // namespace

MainNavigator::MainNavigator() { Live<MainNavigator>().push_back(this); }
MainNavigator::~MainNavigator() { Remove<MainNavigator>(this); }
void MainNavigator::Retire() { Remove<MainNavigator>(this); }
MainNavigator* MainNavigator::Current() {
    const auto& live = Live<MainNavigator>();
    return live.empty() ? nullptr : live.back();
}

AuthNavigator::AuthNavigator() { Live<AuthNavigator>().push_back(this); }
AuthNavigator::~AuthNavigator() { Remove<AuthNavigator>(this); }
void AuthNavigator::Retire() { Remove<AuthNavigator>(this); }
AuthNavigator* AuthNavigator::Current() {
    const auto& live = Live<AuthNavigator>();
    return live.empty() ? nullptr : live.back();
}

}  // namespace com::fendo::quib::tv
