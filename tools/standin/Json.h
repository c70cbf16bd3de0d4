#pragma once
// Small helpers for writing JSON text by hand (fast enough for a
// 130 MB guide) and for escaping HTML and XML.
#include <cstdint>
#include <string>
#include <string_view>

namespace quib_standin {

// Appends s as a JSON string literal (with quotes).
void AppendJsonString(std::string& out, std::string_view s);
std::string JsonString(std::string_view s);
// The same with every non-ASCII character written as \uXXXX (a surrogate
// pair above U+FFFF), as many services' encoders do; s is UTF-8.
void AppendJsonStringAscii(std::string& out, std::string_view s);
void AppendInt(std::string& out, int64_t v);
// Escapes &, <, >, " and ' for HTML and XML text and attribute values.
std::string XmlEscape(std::string_view s);
// Decodes %XX and '+' (as a space) of a URL query component.
std::string PercentDecode(std::string_view s, bool plusIsSpace = true);
std::string PercentEncode(std::string_view s);
std::string ToLower(std::string_view s);

}  // namespace quib_standin
