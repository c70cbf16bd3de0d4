#pragma once
#include <QList>
#include <QQmlListProperty>
#include <QtGlobal>
#include <type_traits>

class QObject;

// A folder built with quib_module(... QML) is the QML module "Quib.<Folder>":
// qmltyperegistrar generates qml_register_types_Quib_<Folder>(), which
// registers the folder's classes marked QML_ELEMENT, QML_SINGLETON, ... In a
// static library nothing refers to that function, so the linker would leave
// it (and the module's types) out of the program: the program calls it.
//
//   QUIB_DECLARE_QML_MODULE(Quib_Player)      // at file scope, outside namespaces
//   ...
//   QUIB_REGISTER_QML_MODULE(Quib_Player);    // before the first QML import
#define QUIB_DECLARE_QML_MODULE(id) void qml_register_types_##id();
#define QUIB_REGISTER_QML_MODULE(id) ::com::fendo::quib::tv::RegisterQmlModuleOnce(&::qml_register_types_##id)

namespace com::fendo::quib::tv {

// Runs a module's registration the first time it is asked for; later calls
// (one per engine in the tests) do nothing.
void RegisterQmlModuleOnce(void (*registerTypes)());

}  // namespace com::fendo::quib::tv

class QJSEngine;
class QQmlEngine;

namespace com::fendo::quib::tv {

// For the create() of a QML_SINGLETON whose object C++ owns and keeps: the
// engine must never delete it (several engines may show it one after another).
void KeepCppOwnership(QObject* object);

// A read-only list property over what Items returns at the time it is read
// (a view sees list<T>, typed):
//   Q_PROPERTY(QQmlListProperty<Page> pages READ PageList NOTIFY pagesChanged)
//   QQmlListProperty<Page> PageList() { return ReadOnlyQmlList<&Pages::List>(this); }
template <auto Items, typename Owner>
auto ReadOnlyQmlList(Owner* owner) {
    using List = std::remove_cvref_t<decltype((owner->*Items)())>;
    using T = std::remove_pointer_t<typename List::value_type>;
    return QQmlListProperty<T>(
        owner, nullptr,
        [](QQmlListProperty<T>* list) -> qsizetype { return (static_cast<Owner*>(list->object)->*Items)().size(); },
        [](QQmlListProperty<T>* list, qsizetype i) -> T* {
            const auto items = (static_cast<Owner*>(list->object)->*Items)();
            return i >= 0 && i < items.size() ? items[i] : nullptr;
        });
}

}  // namespace com::fendo::quib::tv
