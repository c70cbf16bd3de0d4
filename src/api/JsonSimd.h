#pragma once
// Value conversions shared by the simdjson readers (include in .cpp files only).
#include <algorithm>
#include <cmath>
#include <limits>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <vector>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

class JsonSimd {
public:
    using Value = simdjson::ondemand::value;
    using Type = simdjson::ondemand::json_type;

    [[noreturn]] static void TypeError(const char* what) { throw JsonTypeError(what); }

    // A JSON integer (or a float with an integral value) in the 64-bit range.
    static qint64 Int64(Value& v) {
        if (v.type() != Type::number) TypeError("expected a number");
        switch (v.get_number_type()) {
            case simdjson::ondemand::number_type::signed_integer:
                return v.get_int64();
            case simdjson::ondemand::number_type::floating_point_number: {
                const double d = v.get_double();
                if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18) || std::trunc(d) != d)
                    TypeError("expected an integer");
                return qint64(d);
            }
            default:
                TypeError("number out of range");
        }
    }
    static int Int32(Value& v) {
        const qint64 n = Int64(v);
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            TypeError("number out of the 32-bit range");
        return int(n);
    }
    static bool Bool(Value& v) {
        if (v.type() != Type::boolean) TypeError("expected a boolean");
        return v.get_bool();
    }
    // Text as UTF-8: a string (unescaped; valid while the input and the
    // parser live),
    // a boolean as "True"/"False", a number as its JSON text, null as "".
    static std::string_view TextView(Value& v) {
        switch (v.type()) {
            case Type::string: {
                // Text without escapes is used in place (no copy into the
                // parser's string buffer); only escaped text is unescaped.
                std::string_view raw = v.raw_json_token();
                while (!raw.empty() &&
                       (raw.back() == ' ' || raw.back() == '\n' || raw.back() == '\r' || raw.back() == '\t'))
                    raw.remove_suffix(1);
                if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
                    const std::string_view inner = raw.substr(1, raw.size() - 2);
                    if (inner.find('\\') == std::string_view::npos) return inner;
                }
                return v.get_string();
            }
            case Type::boolean:
                return v.get_bool() ? std::string_view("True") : std::string_view("False");
            case Type::number: {
                std::string_view raw = v.raw_json_token();
                while (!raw.empty() &&
                       (raw.back() == ' ' || raw.back() == '\n' || raw.back() == '\r' || raw.back() == '\t'))
                    raw.remove_suffix(1);
                return raw;
            }
            case Type::null:
                return {};
            default:
                TypeError("expected text");
        }
    }
    // Checks that `json` (padded as simdjson requires) is one well-formed
    // JSON value: brackets that pair, commas and colons in their places,
    // valid literals, numbers, strings and UTF-8. The on-demand reader is
    // not that strict where its iteration does not look (a colon after a
    // member's value, say): every reader checks this first.
    static void Validate(simdjson::dom::parser& parser, const char* json, size_t length) {
        const simdjson::error_code rc = parser.parse(json, length, false).error();
        if (rc) throw simdjson::simdjson_error(rc);
    }
    static void Validate(const char* json, size_t length) {
        simdjson::dom::parser parser;
        Validate(parser, json, length);
    }
    static bool IsNull(Value& v) {
        if (v.type() != Type::null) return false;
        if (!v.is_null()) TypeError("bad null");
        return true;
    }
    // Reads a value nobody wants to the end, so that text that is no JSON is
    // an error there too (the on-demand parser would skip it unread).
    static void Skip(Value& v, int depth = 0) {
        if (depth > kMaxDepth) TypeError("nested too deeply");
        switch (v.type()) {
            case Type::object: {
                Keys keys;
                for (auto f : v.get_object()) {
                    keys.Add(f.unescaped_key());
                    Value x = f.value();
                    Skip(x, depth + 1);
                }
                break;
            }
            case Type::array:
                for (auto e : v.get_array()) {
                    Value x = e.value();
                    Skip(x, depth + 1);
                }
                break;
            // Taken out of their results, so that an error throws.
            case Type::string: {
                const std::string_view text = v.get_string();
                (void)text;
                break;
            }
            case Type::number: {
                const double number = v.get_double();
                (void)number;
                break;
            }
            case Type::boolean: {
                const bool flag = v.get_bool();
                (void)flag;
                break;
            }
            case Type::null:
                (void)IsNull(v);
                break;
            default:
                TypeError("expected a value");
        }
    }
    // The keys of one object: a key that comes twice makes the document
    // unreadable (which of the two counts is not for a reader to guess). The
    // keys are views into the parser's buffers, valid while the object is read.
    class Keys {
    public:
        void Add(std::string_view key) {
            const size_t inlined = std::min(_count, kInline);
            for (size_t i = 0; i < inlined; ++i)
                if (_inline[i] == key) TypeError("repeated key");
            for (const std::string_view k : _more)
                if (k == key) TypeError("repeated key");
            if (_count < kInline)
                _inline[_count] = key;
            else
                _more.push_back(key);
            ++_count;
        }

    private:
        static constexpr size_t kInline = 16;
        std::string_view _inline[kInline];
        size_t _count = 0;
        std::vector<std::string_view> _more;
    };
    static constexpr int kMaxDepth = 512;
};

}  // namespace com::fendo::quib::tv
