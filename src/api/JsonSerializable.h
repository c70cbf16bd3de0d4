#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace com::fendo::quib::tv {

// ---- JSON field descriptions ---------------------------------------------------
//
// A record names its JSON keys explicitly:
//
//     class ChannelDTO : public JsonSerializable<ChannelDTO> {
//     public:
//         int Id = 0;
//         QString Name;
//         static constexpr auto JsonFields() {
//             return std::make_tuple(JsonKey("id", &ChannelDTO::Id), JsonKey("name", &ChannelDTO::Name));
//         }
//     };
//
// Field types: int (a JSON integer in the 32-bit range), qint64, bool, QString
// (a JSON string; a JSON boolean is held as "True"/"False" and a number as
// its text), another record, QVector of records, std::optional of any of
// these (absent stays nullopt). Reading: absent keys and null values leave
// the field as it is, unknown keys are ignored, anything else that does not
// fit (wrong type, number out of range, broken JSON) makes the whole text
// unreadable. Writing: compact JSON with the keys in declared order.

template <class C, class M>
struct JsonFieldOf {
    const char* key;
    M C::*member;
};

template <class C, class M>
constexpr JsonFieldOf<C, M> JsonKey(const char* key, M C::*member) {
    return {key, member};
}

template <class T>
concept JsonRecord = requires {
    T::JsonFields();
};

// Thrown inside the reader for a value that does not fit; never leaves fromJson.
struct JsonTypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One JSON value being read (implemented on simdjson in JsonReader.cpp).
class JsonIn {
public:
    virtual ~JsonIn() = default;
    virtual bool IsNull() = 0;
    virtual int ReadInt32() = 0;
    virtual qint64 ReadInt64() = 0;
    virtual bool ReadBool() = 0;
    virtual QString ReadText() = 0;
    // Calls `field` for each key of an object (unescaped, UTF-8).
    virtual void ReadObject(const std::function<void(std::string_view key, JsonIn& value)>& field) = 0;
    virtual void ReadArray(const std::function<void(JsonIn& element)>& element) = 0;
};

// Outcome of reading a whole text.
enum class JsonReadResult { Ok, Null, Invalid };

// Parses `utf8` (empty text counts as null) and hands the root value to
// `root`. Null root: Null without calling `root`. Any error (also one thrown
// by `root`): Invalid, with the reason in `error`.
JsonReadResult JsonParse(const QByteArray& utf8, const std::function<void(JsonIn& root)>& root,
                         QString* error = nullptr);

// Compact JSON writer.
class JsonOut {
public:
    void Null() { _out += "null"; }
    void Bool(bool v) { _out += v ? "true" : "false"; }
    void Int(qint64 v) { _out += QByteArray::number(v); }
    void Text(const QString& v);
    void BeginObject() {
        _out += '{';
        _first = true;
    }
    void EndObject() {
        _out += '}';
        _first = false;
    }
    void BeginArray() {
        _out += '[';
        _first = true;
    }
    void EndArray() {
        _out += ']';
        _first = false;
    }
    void Key(const char* key);
    void Separator() {  // before an array element
        if (!_first) _out += ',';
        _first = false;
    }
    const QByteArray& Bytes() const { return _out; }

private:
    QByteArray _out;
    bool _first = true;
};

namespace json_detail {

template <class T>
struct IsQVector : std::false_type {};
template <class T>
struct IsQVector<QVector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class V>
void Read(JsonIn& in, V& out);

template <JsonRecord T>
void ReadRecord(JsonIn& in, T& out) {
    in.ReadObject([&out](std::string_view key, JsonIn& value) {
        std::apply(
            [&](const auto&... field) {
                // First field whose key matches; unknown keys are skipped by the reader.
                (void)((key == std::string_view(field.key) ? (Read(value, out.*(field.member)), true) : false) || ...);
            },
            T::JsonFields());
    });
}

template <class V>
void Read(JsonIn& in, V& out) {
    if (in.IsNull()) return;  // null leaves the field as it is
    if constexpr (std::is_same_v<V, bool>) {
        out = in.ReadBool();
    } else if constexpr (std::is_same_v<V, int>) {
        out = in.ReadInt32();
    } else if constexpr (std::is_same_v<V, qint64>) {
        out = in.ReadInt64();
    } else if constexpr (std::is_same_v<V, QString>) {
        out = in.ReadText();
    } else if constexpr (IsOptional<V>::value) {
        typename V::value_type value{};
        Read(in, value);
        out = std::move(value);
    } else if constexpr (IsQVector<V>::value) {
        V list;
        in.ReadArray([&list](JsonIn& element) {
            if (element.IsNull()) return;  // a null entry is no element
            typename V::value_type item{};
            Read(element, item);
            list.push_back(std::move(item));
        });
        out = std::move(list);
    } else {
        static_assert(JsonRecord<V>, "unsupported JSON field type");
        ReadRecord(in, out);
    }
}

template <class V>
void Write(JsonOut& out, const V& v);

template <JsonRecord T>
void WriteRecord(JsonOut& out, const T& record) {
    out.BeginObject();
    std::apply([&](const auto&... field) { ((out.Key(field.key), Write(out, record.*(field.member))), ...); },
               T::JsonFields());
    out.EndObject();
}

template <class V>
void Write(JsonOut& out, const V& v) {
    if constexpr (std::is_same_v<V, bool>) {
        out.Bool(v);
    } else if constexpr (std::is_same_v<V, int> || std::is_same_v<V, qint64>) {
        out.Int(v);
    } else if constexpr (std::is_same_v<V, QString>) {
        out.Text(v);
    } else if constexpr (IsOptional<V>::value) {
        if (v)
            Write(out, *v);
        else
            out.Null();
    } else if constexpr (IsQVector<V>::value) {
        out.BeginArray();
        for (const auto& item : v) {
            out.Separator();
            Write(out, item);
        }
        out.EndArray();
    } else {
        static_assert(JsonRecord<V>, "unsupported JSON field type");
        WriteRecord(out, v);
    }
}

}  // namespace json_detail

// Base of every record read from or written to JSON.
template <class T>
class JsonSerializable {
public:
    // No object for empty text, the literal null, or text that cannot be
    // read as a T.
    static std::optional<T> fromJson(const QString& json) { return fromJson(json.toUtf8()); }
    static std::optional<T> fromJson(const QByteArray& utf8) {
        T value{};
        if (Read(utf8, value) != JsonReadResult::Ok) return std::nullopt;
        return value;
    }
    static std::optional<T> fromJson(const char* utf8) { return fromJson(QByteArray(utf8)); }
    // Reads into `out` (which keeps its defaults for absent keys).
    static JsonReadResult Read(const QByteArray& utf8, T& out, QString* error = nullptr) {
        return JsonParse(
            utf8, [&out](JsonIn& root) { json_detail::Read(root, out); }, error);
    }

    // Compact JSON, keys in declared order.
    QString toJson() const { return QString::fromUtf8(toJsonBytes()); }
    QByteArray toJsonBytes() const {
        JsonOut out;
        json_detail::Write(out, static_cast<const T&>(*this));
        return out.Bytes();
    }
};

}  // namespace com::fendo::quib::tv
