/*
 * Parses JSON text with simdjson for the record readers, and writes the strings and keys of
 * compact JSON. JsonParse validates the whole text first, then wraps the root in a SimdIn, which
 * makes a further SimdIn for each member or element as the callbacks descend. On-demand values are
 * read forward, so each wrapper notes whether it was consumed, and its parent skips what was left
 * before moving on. A value that does not fit throws, which JsonParse turns into Invalid.
 */
#include "api/JsonReader.h"

#include "api/JsonSimd.h"

namespace com::fendo::quib::tv {

namespace od = simdjson::ondemand;

std::size_t JsonReader::Padding() { return simdjson::SIMDJSON_PADDING; }

// Reserves room without changing the text or its size. JsonParse tests the same sum, so a buffer
// prepared here is parsed in place rather than copied.
void JsonReader::EnsurePadding(QByteArray& bytes) {
    const qsizetype need = bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING);
    if (bytes.capacity() < need) bytes.reserve(need);
}

namespace {

// A value of the document as the records read it. What a record leaves
// unread (unknown keys) is still read to its end: text that is no JSON
// makes the document unreadable wherever it is. A key repeated in an object
// does too. The guide's fast path (EpgAllBody) keeps the same rules.
class SimdIn final : public JsonIn {
public:
    explicit SimdIn(od::value value) : _v(value) {}

    bool IsNull() override {
        // Only a null counts as reading the value; anything else is read next.
        if (!JsonSimd::IsNull(_v)) return false;
        _used = true;
        return true;
    }
    int ReadInt32() override { return _used = true, JsonSimd::Int32(_v); }
    qint64 ReadInt64() override { return _used = true, JsonSimd::Int64(_v); }
    bool ReadBool() override { return _used = true, JsonSimd::Bool(_v); }
    QString ReadText() override {
        _used = true;
        const std::string_view s = JsonSimd::TextView(_v);
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    void ReadObject(const std::function<void(std::string_view, JsonIn&)>& field) override {
        _used = true;
        if (_v.type() != od::json_type::object) JsonSimd::TypeError("expected an object");
        od::object obj = _v.get_object();
        JsonSimd::Keys keys;
        for (auto f : obj) {
            const std::string_view key = f.unescaped_key();
            // Checked before the callback sees the key, so a repeated key throws even if no record
            // knows it.
            keys.Add(key);
            SimdIn value(f.value());
            field(key, value);
            // Has to run before the loop advances: a bad number under an unknown key is found here
            // and still fails the document.
            value.SkipIfUnread();
        }
    }
    void ReadArray(const std::function<void(JsonIn&)>& element) override {
        _used = true;
        if (_v.type() != od::json_type::array) JsonSimd::TypeError("expected an array");
        od::array arr = _v.get_array();
        for (auto e : arr) {
            SimdIn value(e.value());
            element(value);
            value.SkipIfUnread();
        }
    }
    void SkipIfUnread() {
        if (!_used) JsonSimd::Skip(_v);
    }

private:
    od::value _v;
    bool _used = false;
};

}  // namespace

JsonReadResult JsonParse(const QByteArray& utf8, const std::function<void(JsonIn&)>& root, QString* error) {
    // Only blanks: no object.
    qsizetype first = 0;
    while (first < utf8.size() &&
           (utf8[first] == ' ' || utf8[first] == '\n' || utf8[first] == '\r' || utf8[first] == '\t'))
        ++first;
    if (first == utf8.size()) return JsonReadResult::Null;
    try {
        od::parser parser;
        simdjson::padded_string_view view;
        // Stays empty when the buffer is parsed in place. Otherwise it owns the padded text that
        // view points to, so it must live as long as the document.
        simdjson::padded_string copy;
        if (utf8.capacity() >= utf8.size() + qsizetype(simdjson::SIMDJSON_PADDING)) {
            view =
                simdjson::padded_string_view(utf8.constData(), std::size_t(utf8.size()), std::size_t(utf8.capacity()));
        } else {
            copy = simdjson::padded_string(utf8.constData(), std::size_t(utf8.size()));
            view = copy;
        }
        JsonSimd::Validate(view.data(), view.length());
        od::document doc = parser.iterate(view);
        const od::json_type type = doc.type();
        if (type == od::json_type::null) {
            // A bare null (and nothing after it) is no object.
            if (!doc.is_null()) JsonSimd::TypeError("bad null");
            // current_location gives an error once the text is used up, so a result without one
            // means that something follows the value.
            if (!doc.current_location().error()) JsonSimd::TypeError("text after the value");
            return JsonReadResult::Null;
        }
        if (type != od::json_type::object && type != od::json_type::array) JsonSimd::TypeError("expected an object");
        SimdIn in(doc.get_value());
        root(in);
        in.SkipIfUnread();
        if (!doc.current_location().error()) JsonSimd::TypeError("text after the value");
        return JsonReadResult::Ok;
    } catch (const simdjson::simdjson_error& e) {
        if (error) *error = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
    }
    return JsonReadResult::Invalid;
}

// Works on UTF-8 bytes: quotes, backslashes and control characters are escaped, and the bytes of
// multi-byte characters pass through unchanged. The reserved size counts only the two quotes, so
// escapes may still grow the buffer.
void JsonOut::Text(const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    _out.reserve(_out.size() + utf8.size() + 2);
    _out += '"';
    static const char* hex = "0123456789abcdef";
    for (const char c : utf8) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                _out += "\\\"";
                break;
            case '\\':
                _out += "\\\\";
                break;
            case '\n':
                _out += "\\n";
                break;
            case '\r':
                _out += "\\r";
                break;
            case '\t':
                _out += "\\t";
                break;
            case '\b':
                _out += "\\b";
                break;
            case '\f':
                _out += "\\f";
                break;
            default:
                if (u < 0x20) {
                    _out += "\\u00";
                    _out += hex[u >> 4];
                    _out += hex[u & 15];
                } else {
                    _out += c;
                }
        }
    }
    _out += '"';
}

// The key goes out unescaped, so it must hold no quote, backslash or control character. A comma
// comes before it unless it is the first of its object.
void JsonOut::Key(const char* key) {
    if (!_first) _out += ',';
    _first = false;
    _out += '"';
    _out += key;
    _out += "\":";
}

}  // namespace com::fendo::quib::tv
