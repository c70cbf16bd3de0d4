#pragma once
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

namespace com::fendo::quib::tv {

// Replaces emoji shortnames between colons (":smile:", ":flag-fr:") by the
// characters they stand for. Standard emoji become their own code points;
// the two brand emoji and the country flags become characters of the private
// use area (U+F001 to U+F259) that only the app's emoji sheet can draw.
//
// A shortname is a colon, one or more characters each of which is '-', '+'
// or a Unicode word character (letter, mark, decimal digit, connector
// punctuation), and a colon. The text is scanned from left to right and
// matches never overlap: the colon that closes one candidate cannot open the
// next. Candidates are looked up in lower case; unknown ones stay exactly as
// written. Main thread or any thread: the table is built once and then only
// read.
class EmojiNameResolver {
public:
    struct Row {
        QString shortname;  // lower case, with its colons
        QString value;      // hexadecimal code point(s), parts joined by '-'
    };

    // `input` with every known shortname replaced by its character(s).
    static QString ShortnameToUnicode(const QString& input);
    // `input` with every known shortname replaced by the table's value text
    // (":flag-fr:" -> "F082").
    static QString ShortnameToCodepoint(const QString& input);

    // The table in its order: brand emoji, flags, standard emoji.
    static const std::vector<Row>& Table();
    // The value of a shortname (any letter case, with colons); empty when unknown.
    static QString Lookup(QStringView shortname);
    // Characters of a value: each '-'-separated part read as hexadecimal and
    // written as UTF-16 (surrogate pairs above U+FFFF). Unreadable parts are skipped.
    static QString ToUnicode(QStringView value);

    // The private-use characters of the brand emoji and the flags.
    static constexpr char32_t FIRST_PRIVATE = 0xF001;
    static constexpr char32_t LAST_PRIVATE = 0xF259;
    static constexpr char32_t BRAND_EMOJI = 0xF001;       // ":kivro:"
    static constexpr char32_t BRAND_LIFE_EMOJI = 0xF002;  // ":kivrolife:"
    // The two-letter region code that a flag character stands for ("fr" for
    // U+F082); empty for any other character.
    static QString FlagRegion(char32_t codePoint);
    // The flag codes in table order (the n-th, from 1, has the value "F" + n + 2 as three digits).
    static const std::vector<QString>& FlagRegions();

private:
    template <class Replace>
    static QString Resolve(const QString& input, Replace replace);
};

}  // namespace com::fendo::quib::tv
