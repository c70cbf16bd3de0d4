/*
 * Shows one sign-in screen at a time by running rows of a fixed table. Each opening row runs
 * "Clear" first and then shows its own layer, so the screen left behind needs no closing call. The
 * rows act on the layers handed over with SetLayers.
 */
#include "shell/AuthNavigation.h"

namespace com::fendo::quib::tv {

namespace {
using S = LayerStep;
}  // namespace

// The sign-in group's arrangements. Layer names are those of AuthScene's list.
const std::vector<Arrangement>& AuthNavigation::Arrangements() {
    // LayerArrangements keeps a reference to this table, not a copy, so it has to be static.
    static const std::vector<Arrangement> table = {
        {"Clear", {{"signIn", S::Hide}, {"createAccount", S::Hide}, {"welcome", S::Hide}}},
        {"SignIn", {{nullptr, S::Run, "Clear"}, {"signIn", S::Show}}},
        {"CreateAccount", {{nullptr, S::Run, "Clear"}, {"createAccount", S::Show}}},
        {"Welcome", {{nullptr, S::Run, "Clear"}, {"welcome", S::Show}}},
    };
    return table;
}

AuthNavigation::AuthNavigation(QObject* parent) : Component(parent), _arrangements(Arrangements()) {
    setObjectName(QStringLiteral("AuthNavigation"));
}

void AuthNavigation::ClearAll() { _arrangements.Apply(QStringLiteral("Clear")); }

void AuthNavigation::OpenSignInPanel() { _arrangements.Apply(QStringLiteral("SignIn")); }

void AuthNavigation::OpenCreateAccountPanel() { _arrangements.Apply(QStringLiteral("CreateAccount")); }

void AuthNavigation::OpenWelcomePanel() { _arrangements.Apply(QStringLiteral("Welcome")); }

// Reads the state from the layers themselves: after "CreateAccount", signIn is inactive and
// createAccount active, so the second pair matches. Before SetLayers nothing is found and the
// result is empty.
QString AuthNavigation::CurrentScreen() const {
    static const std::pair<const char*, const char*> screens[] = {
        {"signIn", "SignIn"}, {"createAccount", "CreateAccount"}, {"welcome", "Welcome"}};
    for (const auto& [layer, name] : screens) {
        Component* c = _arrangements.Find(QString::fromLatin1(layer));
        if (c && c->IsActiveInHierarchy()) return QString::fromLatin1(name);
    }
    return QString();
}

}  // namespace com::fendo::quib::tv
