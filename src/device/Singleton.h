#pragma once
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <vector>

#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace singleton_detail {
// The fully qualified name of T, as the log lines name it.
template <typename T>
QString FullClassName() {
    if constexpr (requires { T::staticMetaObject.className(); }) {
        return QString::fromLatin1(T::staticMetaObject.className());
    } else {
        // "... FullClassName() [with T = ns::Name; ...]"
        QByteArray text(__PRETTY_FUNCTION__);
        const qsizetype start = text.indexOf("T = ");
        if (start < 0) return QStringLiteral("?");
        text = text.mid(start + 4);
        const qsizetype end = text.indexOf(QByteArrayView(";"));
        const qsizetype close = text.lastIndexOf(']');
        return QString::fromLatin1(text.left(end >= 0 ? end : close));
    }
}

// Finds the one live object among `live`, or logs why there is none.
template <typename T, typename Base>
Base* FindTheOne(const std::vector<Base*>& live) {
    if (live.size() == 1) return live.front();
    if (live.size() > 1) {
        Log::Error(FullClassName<T>() + QStringLiteral(": There is more than 1 instance in the scene."));
    } else {
        Log::Error(FullClassName<T>() + QStringLiteral(": Instance doesn't exist in the scene."));
    }
    return nullptr;
}
}  // namespace singleton_detail

// The one live object of a manager class within a screen group:
//   class MainNavigation : public Component, public Singleton<MainNavigation> { ... };
// Instance() finds the object among all live objects of T the first time it
// is asked; with none or several it logs an error naming the class and
// answers nothing, and looks again at the next access. The object goes with
// its screen group.
template <typename T>
class Singleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T* Instance() {
        if (!_instance) _instance = singleton_detail::FindTheOne<T>(_live);
        return static_cast<T*>(_instance);
    }

protected:
    Singleton() { _live.push_back(this); }
    ~Singleton() {
        _live.erase(std::remove(_live.begin(), _live.end(), this), _live.end());
        if (_instance == this) _instance = nullptr;
    }

private:
    static inline Singleton* _instance = nullptr;  // the object of T, as its base
    static inline std::vector<Singleton*> _live;
};

}  // namespace com::fendo::quib::tv
