#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace com::fendo::quib::tv {

// Small conversions the database rows use to take fields from records of any
// text type (QString, std::string, string views from a streaming reader) and
// lists that may be absent (std::optional, pointers).
class StorageText {
public:
    static QString ToQString(const QString& text) { return text; }
    static QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
    static QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
    static QString ToQString(const char* text) { return QString::fromUtf8(text); }
    static QString ToQString(const QByteArray& text) { return QString::fromUtf8(text); }

    // A pointer to the list, or nullptr when the list is absent.
    template <class T>
    static const auto* ListOf(const std::optional<T>& list) {
        return list ? &*list : nullptr;
    }
    template <class T>
    static const T* ListOf(const T* list) {
        return list;
    }
    template <class T>
    static const T* ListOf(const std::shared_ptr<T>& list) {
        return list.get();
    }
    template <class T>
    static const T* ListOf(const std::unique_ptr<T>& list) {
        return list.get();
    }
    template <class T, class = std::enable_if_t<!std::is_pointer_v<T>>>
    static const T* ListOf(const T& list) {
        return &list;
    }
};

}  // namespace com::fendo::quib::tv
