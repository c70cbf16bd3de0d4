/*
 * Checks how :name: markers in a text are replaced and what the table behind them holds. Text goes
 * through one of two shortname calls, which give either characters or the table's hex text; a
 * further call turns such hex text into characters. The first test fixes the scanning rules case
 * by case, and the last one fixes the table's size, its uniqueness and the numbering of the flags.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include "feed/EmojiNameResolver.h"

namespace com::fendo::quib::tv {
namespace {

// A code point above U+FFFF needs two UTF-16 units, which one QChar cannot hold: 0x1F600 becomes
// D83D DE00.
QString U(char32_t c) { return QString::fromUcs4(&c, 1); }

TEST(EmojiNameResolverTest, ReplacesKnownNamesAndKeepsEverythingElse) {
    const QString smile = U(0x1F604);
    // Scanning runs left to right, and a marker uses up its closing colon whether its name is
    // known or not. In x:b:smile: the part :b: is replaced, which leaves smile: without an opening
    // colon; x:zz:smile: stays whole for the same reason. Non-ASCII letters and combining marks
    // join a name, so :éte: takes the colon that :smile: would need, while an emoji or a lone
    // surrogate does not join.
    const struct {
        const char* name;
        QString input;
        QString expected;
    } cases[] = {
        {"standard", QStringLiteral("We :heart: you"), QStringLiteral("We \u2764 you")},
        {"beyond U+FFFF", QStringLiteral(":grinning:"), QString(QChar(0xD83D)) + QChar(0xDE00)},
        {"upper case", QStringLiteral(":SMILE:"), smile},
        {"mixed case", QStringLiteral(":Smile:"), smile},
        {"flag", QStringLiteral(":flag-fr:"), U(0xF082)},
        {"flag, upper case", QStringLiteral(":FLAG-CH:"), U(0xF046)},
        {"first and last flag", QStringLiteral(":flag-ac::flag-zw:"), U(0xF003) + U(0xF259)},
        {"brand", QStringLiteral(":kivro: :kivrolife:"), U(0xF001) + QLatin1Char(' ') + U(0xF002)},
        {"name with a sign", QStringLiteral(":non-potable_water:"), U(0x1F6B1)},
        {"digits only", QStringLiteral(":100:"), U(0x1F4AF)},
        {"one letter", QStringLiteral(":b:"), U(0x1F171)},
        {"no closing colon", QStringLiteral(":smile"), QStringLiteral(":smile")},
        {"double colons", QStringLiteral("::smile::"), QLatin1Char(':') + smile + QLatin1Char(':')},
        {"closing colon used up", QStringLiteral("x:b:smile:"), QStringLiteral("x") + U(0x1F171) + "smile:"},
        {"unknown closing colon used up", QStringLiteral("x:zz:smile:"), QStringLiteral("x:zz:smile:")},
        {"clock time", QStringLiteral("12:30:45"), QStringLiteral("12:30:45")},
        {"unknown kept as written", QStringLiteral(":Thumbs_Up: :thumbsup:"),
         QStringLiteral(":Thumbs_Up: ") + U(0x1F44D)},
        {"space breaks a name", QStringLiteral(":smi le:"), QStringLiteral(":smi le:")},
        {"empty name", QStringLiteral("::"), QStringLiteral("::")},
        {"non-ASCII around colons", QStringLiteral("Année:smile:été"), QStringLiteral("Année") + smile + "été"},
        {"non-ASCII letters join the name", QStringLiteral(":éte:smile:"), QStringLiteral(":éte:smile:")},
        {"letter beyond U+FFFF joins the name",
         QStringLiteral(":") + U(0x1D400) + ":smile:", QStringLiteral(":") + U(0x1D400) + ":smile:"},
        {"emoji beyond U+FFFF ends a name", U(0x1F600) + ":smile:" + U(0x1F600), U(0x1F600) + smile + U(0x1F600)},
        {"combining mark joins the name", QStringLiteral(":smile\u0301:"), QStringLiteral(":smile\u0301:")},
        {"lone surrogate", QString(QChar(0xD83D)) + ":smile:", QString(QChar(0xD83D)) + smile},
        {"text without names", QStringLiteral("Nothing to see"), QStringLiteral("Nothing to see")},
        {"empty", QString(), QString()},
    };
    for (const auto& tc : cases) EXPECT_EQ(EmojiNameResolver::ShortnameToUnicode(tc.input), tc.expected) << tc.name;
}

TEST(EmojiNameResolverTest, CodepointTextIsTheTableValue) {
    // The hex text keeps the case stored in the table, F082 but 1f600, and an unknown name stays
    // as written.
    EXPECT_EQ(EmojiNameResolver::ShortnameToCodepoint(QStringLiteral(":flag-fr: and :GRINNING: :nope:")),
              QStringLiteral("F082 and 1f600 :nope:"));
    // A dash separates code points, two of them here. A part that is not hex is dropped and the
    // rest still counts, so zz-2764 gives only U+2764.
    EXPECT_EQ(EmojiNameResolver::ToUnicode(u"1f1e6-1f1e8"), U(0x1F1E6) + U(0x1F1E8));
    EXPECT_EQ(EmojiNameResolver::ToUnicode(u"F003"), U(0xF003));
    EXPECT_EQ(EmojiNameResolver::ToUnicode(u"zz-2764"), QStringLiteral("\u2764"));
}

TEST(EmojiNameResolverTest, TableHoldsBrandFlagAndStandardRows) {
    const auto& table = EmojiNameResolver::Table();
    ASSERT_EQ(table.size(), 615u);
    // The last three digits of a flag are read as a decimal number: F003 to F259 is 3 to 259,
    // which makes 257 regions.
    EXPECT_EQ(EmojiNameResolver::FlagRegions().size(), 257u);
    QSet<QString> names, values;
    for (const auto& row : table) {
        EXPECT_EQ(row.shortname, row.shortname.toLower());
        EXPECT_TRUE(row.shortname.startsWith(QLatin1Char(':')) && row.shortname.endsWith(QLatin1Char(':')));
        names.insert(row.shortname);
        // Lower case makes two spellings such as 00A9 and 00a9 count as the same character.
        values.insert(row.value.toLower());
        // Flag and brand characters never have a letter in their last three hex digits.
        const uint c = row.value.toUInt(nullptr, 16);
        // Standard values such as 1f918 lie outside this range and may contain letters. The shifts
        // 0, 4 and 8 pick the last three digits, so F082 gives 2, 8 and 0.
        if (c >= 0xF000 && c <= 0xFFFF) {
            for (int shift = 0; shift <= 8; shift += 4)
                EXPECT_LE((c >> shift) & 0xF, 9u) << row.shortname.toStdString();
        }
    }
    EXPECT_EQ(names.size(), 615) << "no shortname twice";
    EXPECT_EQ(values.size(), 615) << "no character twice";
    EXPECT_EQ(EmojiNameResolver::Lookup(u":flag-ad:"), QStringLiteral("F004"));
    EXPECT_EQ(EmojiNameResolver::Lookup(u":flag-zw:"), QStringLiteral("F259"));
    EXPECT_EQ(EmojiNameResolver::Lookup(u":metal:"), QStringLiteral("1f918"));
    EXPECT_EQ(EmojiNameResolver::Lookup(u":copyright:"), QStringLiteral("00a9"));
    EXPECT_EQ(EmojiNameResolver::FlagRegion(0xF082), QStringLiteral("fr"));
    EXPECT_EQ(EmojiNameResolver::FlagRegion(0xF003), QStringLiteral("ac"));
    EXPECT_EQ(EmojiNameResolver::FlagRegion(0xF259), QStringLiteral("zw"));
    EXPECT_EQ(EmojiNameResolver::FlagRegion(0xF00A), QString()) << "a letter digit is never a flag";
    EXPECT_EQ(EmojiNameResolver::FlagRegion(0xF001), QString()) << "brand";
    EXPECT_EQ(EmojiNameResolver::FlagRegion(0x1F1EB), QString());
}

}  // namespace
}  // namespace com::fendo::quib::tv
