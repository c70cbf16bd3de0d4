/*
 * Replaces emoji shortnames such as ":fire:" in text with their characters or with their
 * hexadecimal code point values. One table, built on first use, joins two custom names, the flags
 * and the standard emoji; the custom names and flags get private use code points from F001 up.
 * Resolve scans the text for a run of name characters between two colons, FindRow looks the run up
 * without regard to case, and a callback appends the replacement. FlagRegion goes the other way,
 * from a flag's private code point back to its region code.
 */
#include "feed/EmojiNameResolver.h"

#include <QChar>
#include <QList>
#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace com::fendo::quib::tv {

namespace {

// Country and region codes of the flag emoji, in table order.
const char* const kFlagCodes[] = {
    "ac", "ad", "ae", "af", "ag", "ai", "al", "am", "ao", "aq", "ar", "as", "at", "au", "aw", "ax", "az", "ba", "bb",
    "bd", "be", "bf", "bg", "bh", "bi", "bj", "bl", "bm", "bn", "bo", "bq", "br", "bs", "bt", "bv", "bw", "by", "bz",
    "ca", "cc", "cd", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn", "co", "cp", "cr", "cu", "cv", "cw", "cx", "cy",
    "cz", "de", "dg", "dj", "dk", "dm", "do", "dz", "ea", "ec", "ee", "eg", "eh", "er", "es", "et", "eu", "fi", "fj",
    "fk", "fm", "fo", "fr", "ga", "gb", "gd", "ge", "gf", "gg", "gh", "gi", "gl", "gm", "gn", "gp", "gq", "gr", "gs",
    "gt", "gu", "gw", "gy", "hk", "hm", "hn", "hr", "ht", "hu", "ic", "id", "ie", "il", "im", "in", "io", "iq", "ir",
    "is", "it", "je", "jm", "jo", "jp", "ke", "kg", "kh", "ki", "km", "kn", "kp", "kr", "kw", "ky", "kz", "la", "lb",
    "lc", "li", "lk", "lr", "ls", "lt", "lu", "lv", "ly", "ma", "mc", "md", "me", "mf", "mg", "mh", "mk", "ml", "mm",
    "mn", "mo", "mp", "mq", "mr", "ms", "mt", "mu", "mv", "mw", "mx", "my", "mz", "na", "nc", "ne", "nf", "ng", "ni",
    "nl", "no", "np", "nr", "nu", "nz", "om", "pa", "pe", "pf", "pg", "ph", "pk", "pl", "pm", "pn", "pr", "ps", "pt",
    "pw", "py", "qa", "re", "ro", "rs", "ru", "rw", "sa", "sb", "sc", "sd", "se", "sg", "sh", "si", "sj", "sk", "sl",
    "sm", "sn", "so", "sr", "ss", "st", "sv", "sx", "sy", "sz", "ta", "tc", "td", "tf", "tg", "th", "tj", "tk", "tl",
    "tm", "tn", "to", "tr", "tt", "tv", "tw", "tz", "ua", "ug", "um", "us", "uy", "uz", "va", "vc", "ve", "vg", "vi",
    "vn", "vu", "wf", "ws", "xk", "ye", "yt", "za", "zm", "zw",
};

// Rows are plain pointers to UTF-16 literals, so the table needs no construction at start-up;
// GetTables makes the QStrings. Shortnames must be in lower case, because FindRow lowers the
// candidate but not the table.
struct StandardRow {
    const char16_t* shortname;
    const char16_t* value;
};

// Standard emoji, in the order of their code points.
const StandardRow kStandard[] = {
    {u":copyright:", u"00a9"},
    {u":registered:", u"00ae"},
    {u":bangbang:", u"203c"},
    {u":interrobang:", u"2049"},
    {u":tm:", u"2122"},
    {u":information_source:", u"2139"},
    {u":left_right_arrow:", u"2194"},
    {u":arrow_up_down:", u"2195"},
    {u":arrow_upper_left:", u"2196"},
    {u":arrow_upper_right:", u"2197"},
    {u":arrow_lower_right:", u"2198"},
    {u":arrow_lower_left:", u"2199"},
    {u":leftwards_arrow_with_hook:", u"21a9"},
    {u":arrow_right_hook:", u"21aa"},
    {u":fast_forward:", u"23e9"},
    {u":rewind:", u"23ea"},
    {u":arrow_double_up:", u"23eb"},
    {u":arrow_double_down:", u"23ec"},
    {u":m:", u"24c2"},
    {u":black_small_square:", u"25aa"},
    {u":white_small_square:", u"25ab"},
    {u":arrow_forward:", u"25b6"},
    {u":arrow_backward:", u"25c0"},
    {u":white_medium_square:", u"25fb"},
    {u":black_medium_square:", u"25fc"},
    {u":white_medium_small_square:", u"25fd"},
    {u":black_medium_small_square:", u"25fe"},
    {u":ballot_box_with_check:", u"2611"},
    {u":point_up:", u"261d"},
    {u":relaxed:", u"263a"},
    {u":aries:", u"2648"},
    {u":taurus:", u"2649"},
    {u":gemini:", u"264a"},
    {u":cancer:", u"264b"},
    {u":leo:", u"264c"},
    {u":virgo:", u"264d"},
    {u":libra:", u"264e"},
    {u":scorpius:", u"264f"},
    {u":sagittarius:", u"2650"},
    {u":capricorn:", u"2651"},
    {u":aquarius:", u"2652"},
    {u":pisces:", u"2653"},
    {u":recycle:", u"267b"},
    {u":wheelchair:", u"267f"},
    {u":white_circle:", u"26aa"},
    {u":black_circle:", u"26ab"},
    {u":ophiuchus:", u"26ce"},
    {u":no_entry:", u"26d4"},
    {u":white_check_mark:", u"2705"},
    {u":fist:", u"270a"},
    {u":raised_hand:", u"270b"},
    {u":v:", u"270c"},
    {u":heavy_check_mark:", u"2714"},
    {u":heavy_multiplication_x:", u"2716"},
    {u":sparkles:", u"2728"},
    {u":eight_spoked_asterisk:", u"2733"},
    {u":eight_pointed_black_star:", u"2734"},
    {u":sparkle:", u"2747"},
    {u":x:", u"274c"},
    {u":negative_squared_cross_mark:", u"274e"},
    {u":question:", u"2753"},
    {u":grey_question:", u"2754"},
    {u":grey_exclamation:", u"2755"},
    {u":exclamation:", u"2757"},
    {u":heart:", u"2764"},
    {u":heavy_plus_sign:", u"2795"},
    {u":heavy_minus_sign:", u"2796"},
    {u":heavy_division_sign:", u"2797"},
    {u":arrow_right:", u"27a1"},
    {u":curly_loop:", u"27b0"},
    {u":arrow_heading_up:", u"2934"},
    {u":arrow_heading_down:", u"2935"},
    {u":arrow_left:", u"2b05"},
    {u":arrow_up:", u"2b06"},
    {u":arrow_down:", u"2b07"},
    {u":black_large_square:", u"2b1b"},
    {u":white_large_square:", u"2b1c"},
    {u":star:", u"2b50"},
    {u":o:", u"2b55"},
    {u":wavy_dash:", u"3030"},
    {u":part_alternation_mark:", u"303d"},
    {u":congratulations:", u"3297"},
    {u":secret:", u"3299"},
    {u":a:", u"1f170"},
    {u":b:", u"1f171"},
    {u":o2:", u"1f17e"},
    {u":parking:", u"1f17f"},
    {u":ab:", u"1f18e"},
    {u":cl:", u"1f191"},
    {u":cool:", u"1f192"},
    {u":free:", u"1f193"},
    {u":id:", u"1f194"},
    {u":new:", u"1f195"},
    {u":ng:", u"1f196"},
    {u":ok:", u"1f197"},
    {u":sos:", u"1f198"},
    {u":up:", u"1f199"},
    {u":vs:", u"1f19a"},
    {u":koko:", u"1f201"},
    {u":sa:", u"1f202"},
    {u":u7121:", u"1f21a"},
    {u":u6307:", u"1f22f"},
    {u":u7a7a:", u"1f233"},
    {u":u6709:", u"1f236"},
    {u":u6708:", u"1f237"},
    {u":u7533:", u"1f238"},
    {u":u5272:", u"1f239"},
    {u":u55b6:", u"1f23a"},
    {u":ideograph_advantage:", u"1f250"},
    {u":accept:", u"1f251"},
    {u":star2:", u"1f31f"},
    {u":cinema:", u"1f3a6"},
    {u":musical_note:", u"1f3b5"},
    {u":notes:", u"1f3b6"},
    {u":runner:", u"1f3c3"},
    {u":feet:", u"1f43e"},
    {u":eyes:", u"1f440"},
    {u":ear:", u"1f442"},
    {u":nose:", u"1f443"},
    {u":lips:", u"1f444"},
    {u":tongue:", u"1f445"},
    {u":point_up_2:", u"1f446"},
    {u":point_down:", u"1f447"},
    {u":point_left:", u"1f448"},
    {u":point_right:", u"1f449"},
    {u":punch:", u"1f44a"},
    {u":wave:", u"1f44b"},
    {u":ok_hand:", u"1f44c"},
    {u":thumbsup:", u"1f44d"},
    {u":thumbsdown:", u"1f44e"},
    {u":clap:", u"1f44f"},
    {u":open_hands:", u"1f450"},
    {u":bust_in_silhouette:", u"1f464"},
    {u":busts_in_silhouette:", u"1f465"},
    {u":boy:", u"1f466"},
    {u":girl:", u"1f467"},
    {u":man:", u"1f468"},
    {u":woman:", u"1f469"},
    {u":family:", u"1f46a"},
    {u":couple:", u"1f46b"},
    {u":two_men_holding_hands:", u"1f46c"},
    {u":two_women_holding_hands:", u"1f46d"},
    {u":cop:", u"1f46e"},
    {u":dancers:", u"1f46f"},
    {u":bride_with_veil:", u"1f470"},
    {u":person_with_blond_hair:", u"1f471"},
    {u":man_with_gua_pi_mao:", u"1f472"},
    {u":man_with_turban:", u"1f473"},
    {u":older_man:", u"1f474"},
    {u":older_woman:", u"1f475"},
    {u":baby:", u"1f476"},
    {u":construction_worker:", u"1f477"},
    {u":princess:", u"1f478"},
    {u":japanese_ogre:", u"1f479"},
    {u":japanese_goblin:", u"1f47a"},
    {u":angel:", u"1f47c"},
    {u":alien:", u"1f47d"},
    {u":imp:", u"1f47f"},
    {u":skull:", u"1f480"},
    {u":information_desk_person:", u"1f481"},
    {u":guardsman:", u"1f482"},
    {u":dancer:", u"1f483"},
    {u":nail_care:", u"1f485"},
    {u":massage:", u"1f486"},
    {u":haircut:", u"1f487"},
    {u":kiss:", u"1f48b"},
    {u":love_letter:", u"1f48c"},
    {u":couplekiss:", u"1f48f"},
    {u":couple_with_heart:", u"1f491"},
    {u":heartbeat:", u"1f493"},
    {u":broken_heart:", u"1f494"},
    {u":two_hearts:", u"1f495"},
    {u":sparkling_heart:", u"1f496"},
    {u":heartpulse:", u"1f497"},
    {u":cupid:", u"1f498"},
    {u":blue_heart:", u"1f499"},
    {u":green_heart:", u"1f49a"},
    {u":yellow_heart:", u"1f49b"},
    {u":purple_heart:", u"1f49c"},
    {u":revolving_hearts:", u"1f49e"},
    {u":heart_decoration:", u"1f49f"},
    {u":diamond_shape_with_a_dot_inside:", u"1f4a0"},
    {u":anger:", u"1f4a2"},
    {u":zzz:", u"1f4a4"},
    {u":boom:", u"1f4a5"},
    {u":sweat_drops:", u"1f4a6"},
    {u":droplet:", u"1f4a7"},
    {u":dash:", u"1f4a8"},
    {u":poop:", u"1f4a9"},
    {u":muscle:", u"1f4aa"},
    {u":dizzy:", u"1f4ab"},
    {u":speech_balloon:", u"1f4ac"},
    {u":thought_balloon:", u"1f4ad"},
    {u":white_flower:", u"1f4ae"},
    {u":100:", u"1f4af"},
    {u":currency_exchange:", u"1f4b1"},
    {u":heavy_dollar_sign:", u"1f4b2"},
    {u":chart:", u"1f4b9"},
    {u":vibration_mode:", u"1f4f3"},
    {u":mobile_phone_off:", u"1f4f4"},
    {u":no_mobile_phones:", u"1f4f5"},
    {u":signal_strength:", u"1f4f6"},
    {u":twisted_rightwards_arrows:", u"1f500"},
    {u":repeat:", u"1f501"},
    {u":repeat_one:", u"1f502"},
    {u":arrows_clockwise:", u"1f503"},
    {u":arrows_counterclockwise:", u"1f504"},
    {u":link:", u"1f517"},
    {u":radio_button:", u"1f518"},
    {u":back:", u"1f519"},
    {u":end:", u"1f51a"},
    {u":on:", u"1f51b"},
    {u":soon:", u"1f51c"},
    {u":top:", u"1f51d"},
    {u":underage:", u"1f51e"},
    {u":keycap_ten:", u"1f51f"},
    {u":capital_abcd:", u"1f520"},
    {u":abcd:", u"1f521"},
    {u":symbols:", u"1f523"},
    {u":abc:", u"1f524"},
    {u":fire:", u"1f525"},
    {u":six_pointed_star:", u"1f52f"},
    {u":trident:", u"1f531"},
    {u":black_square_button:", u"1f532"},
    {u":white_square_button:", u"1f533"},
    {u":red_circle:", u"1f534"},
    {u":blue_circle:", u"1f535"},
    {u":large_orange_diamond:", u"1f536"},
    {u":large_blue_diamond:", u"1f537"},
    {u":small_orange_diamond:", u"1f538"},
    {u":small_blue_diamond:", u"1f539"},
    {u":small_red_triangle:", u"1f53a"},
    {u":small_red_triangle_down:", u"1f53b"},
    {u":arrow_up_small:", u"1f53c"},
    {u":arrow_down_small:", u"1f53d"},
    {u":clock1:", u"1f550"},
    {u":clock2:", u"1f551"},
    {u":clock3:", u"1f552"},
    {u":clock4:", u"1f553"},
    {u":clock5:", u"1f554"},
    {u":clock6:", u"1f555"},
    {u":clock7:", u"1f556"},
    {u":clock8:", u"1f557"},
    {u":clock9:", u"1f558"},
    {u":clock10:", u"1f559"},
    {u":clock11:", u"1f55a"},
    {u":clock12:", u"1f55b"},
    {u":clock130:", u"1f55c"},
    {u":clock230:", u"1f55d"},
    {u":clock330:", u"1f55e"},
    {u":clock430:", u"1f55f"},
    {u":clock530:", u"1f560"},
    {u":clock630:", u"1f561"},
    {u":clock730:", u"1f562"},
    {u":clock830:", u"1f563"},
    {u":clock930:", u"1f564"},
    {u":clock1030:", u"1f565"},
    {u":clock1130:", u"1f566"},
    {u":clock1230:", u"1f567"},
    {u":grinning:", u"1f600"},
    {u":grin:", u"1f601"},
    {u":joy:", u"1f602"},
    {u":smiley:", u"1f603"},
    {u":smile:", u"1f604"},
    {u":sweat_smile:", u"1f605"},
    {u":laughing:", u"1f606"},
    {u":innocent:", u"1f607"},
    {u":smiling_imp:", u"1f608"},
    {u":wink:", u"1f609"},
    {u":blush:", u"1f60a"},
    {u":yum:", u"1f60b"},
    {u":relieved:", u"1f60c"},
    {u":heart_eyes:", u"1f60d"},
    {u":sunglasses:", u"1f60e"},
    {u":smirk:", u"1f60f"},
    {u":neutral_face:", u"1f610"},
    {u":expressionless:", u"1f611"},
    {u":unamused:", u"1f612"},
    {u":sweat:", u"1f613"},
    {u":pensive:", u"1f614"},
    {u":confused:", u"1f615"},
    {u":confounded:", u"1f616"},
    {u":kissing:", u"1f617"},
    {u":kissing_heart:", u"1f618"},
    {u":kissing_smiling_eyes:", u"1f619"},
    {u":kissing_closed_eyes:", u"1f61a"},
    {u":stuck_out_tongue:", u"1f61b"},
    {u":stuck_out_tongue_winking_eye:", u"1f61c"},
    {u":stuck_out_tongue_closed_eyes:", u"1f61d"},
    {u":disappointed:", u"1f61e"},
    {u":worried:", u"1f61f"},
    {u":angry:", u"1f620"},
    {u":rage:", u"1f621"},
    {u":cry:", u"1f622"},
    {u":persevere:", u"1f623"},
    {u":triumph:", u"1f624"},
    {u":disappointed_relieved:", u"1f625"},
    {u":frowning:", u"1f626"},
    {u":anguished:", u"1f627"},
    {u":fearful:", u"1f628"},
    {u":weary:", u"1f629"},
    {u":sleepy:", u"1f62a"},
    {u":tired_face:", u"1f62b"},
    {u":grimacing:", u"1f62c"},
    {u":sob:", u"1f62d"},
    {u":open_mouth:", u"1f62e"},
    {u":hushed:", u"1f62f"},
    {u":cold_sweat:", u"1f630"},
    {u":scream:", u"1f631"},
    {u":astonished:", u"1f632"},
    {u":flushed:", u"1f633"},
    {u":sleeping:", u"1f634"},
    {u":dizzy_face:", u"1f635"},
    {u":no_mouth:", u"1f636"},
    {u":mask:", u"1f637"},
    {u":smile_cat:", u"1f638"},
    {u":joy_cat:", u"1f639"},
    {u":smiley_cat:", u"1f63a"},
    {u":heart_eyes_cat:", u"1f63b"},
    {u":smirk_cat:", u"1f63c"},
    {u":kissing_cat:", u"1f63d"},
    {u":pouting_cat:", u"1f63e"},
    {u":crying_cat_face:", u"1f63f"},
    {u":scream_cat:", u"1f640"},
    {u":slight_smile:", u"1f642"},
    {u":no_good:", u"1f645"},
    {u":ok_woman:", u"1f646"},
    {u":bow:", u"1f647"},
    {u":see_no_evil:", u"1f648"},
    {u":hear_no_evil:", u"1f649"},
    {u":speak_no_evil:", u"1f64a"},
    {u":raising_hand:", u"1f64b"},
    {u":raised_hands:", u"1f64c"},
    {u":person_frowning:", u"1f64d"},
    {u":person_with_pouting_face:", u"1f64e"},
    {u":pray:", u"1f64f"},
    {u":metro:", u"1f687"},
    {u":no_entry_sign:", u"1f6ab"},
    {u":no_smoking:", u"1f6ad"},
    {u":put_litter_in_its_place:", u"1f6ae"},
    {u":do_not_litter:", u"1f6af"},
    {u":potable_water:", u"1f6b0"},
    {u":non-potable_water:", u"1f6b1"},
    {u":no_bicycles:", u"1f6b3"},
    {u":no_pedestrians:", u"1f6b7"},
    {u":children_crossing:", u"1f6b8"},
    {u":mens:", u"1f6b9"},
    {u":womens:", u"1f6ba"},
    {u":restroom:", u"1f6bb"},
    {u":baby_symbol:", u"1f6bc"},
    {u":wc:", u"1f6be"},
    {u":passport_control:", u"1f6c2"},
    {u":customs:", u"1f6c3"},
    {u":baggage_claim:", u"1f6c4"},
    {u":left_luggage:", u"1f6c5"},
    {u":metal:", u"1f918"},
};

// rows and unicode run in parallel: the same index gives a row and its ready-made characters.
// regions holds only the flags, so flag number n (counted from 1) is regions[n - 1] but rows[n +
// 1], after the two custom rows.
struct Tables {
    std::vector<EmojiNameResolver::Row> rows;
    std::vector<QString> unicode;  // each row's characters
    std::vector<QString> regions;
    // Shortname -> row; the keys view the rows' own text, which never changes.
    std::unordered_map<std::u16string_view, int> index;
    qsizetype longest = 0;  // longest shortname, colons included
};

// Builds the tables once, on the first call; the language makes that initialization thread-safe,
// and afterwards the data is only read. The order of the rows matters: flag values are numbered by
// position, so adding or moving a code in kFlagCodes changes the private code points of the flags
// after it.
const Tables& GetTables() {
    static const Tables tables = [] {
        Tables t;
        // These two rows take F001 and F002, which is why flag numbering is shifted by 2.
        t.rows.push_back({QStringLiteral(":kivro:"), QStringLiteral("F001")});
        t.rows.push_back({QStringLiteral(":kivrolife:"), QStringLiteral("F002")});
        int n = 0;
        for (const char* code : kFlagCodes) {
            ++n;
            t.regions.push_back(QString::fromLatin1(code));
            // The number is written in decimal, padded to three digits, though the whole value is
            // later read as hexadecimal. The first code, "ac", gets F003; the eighth, "am", gets
            // F010 and not F00A. FlagRegion depends on this form.
            t.rows.push_back({QStringLiteral(":flag-%1:").arg(QLatin1String(code)),
                              QStringLiteral("F%1").arg(n + 2, 3, 10, QLatin1Char('0'))});
        }
        for (const StandardRow& row : kStandard)
            t.rows.push_back({QString::fromUtf16(row.shortname), QString::fromUtf16(row.value)});
        t.index.reserve(t.rows.size());
        for (size_t i = 0; i < t.rows.size(); ++i) {
            const QString& name = t.rows[i].shortname;
            // The key points into the row's own string buffer instead of copying it, so a row's
            // shortname must not be modified once it is indexed. emplace keeps the existing entry,
            // so if two rows shared a shortname the earlier one would win.
            t.index.emplace(std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()), size_t(name.size())),
                            static_cast<int>(i));
            // ToUnicode is called while the static tables are still being built, so it must not
            // call GetTables itself.
            t.unicode.push_back(EmojiNameResolver::ToUnicode(t.rows[i].value));
            t.longest = std::max(t.longest, name.size());
        }
        return t;
    }();
    return tables;
}

// Tells whether a code point may stand in a shortname: a letter, mark, decimal digit or connector
// punctuation such as the underscore. ASCII is decided by plain comparisons, which spares ordinary
// text the Unicode category lookup.
bool IsWordCodePoint(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        // Combining marks count too, so a letter written as base plus accent doesn't break the
        // run. It still finds no row, as the names are ASCII.
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Punctuation_Connector:
            return true;
        default:
            return false;
    }
}

// The row of a candidate (colons included), or -1.
int FindRow(QStringView candidate) {
    // Two ways to the same index: an ASCII candidate is lowered into a stack buffer without
    // allocating, while any other goes through QString's full Unicode lower-casing.
    const Tables& t = GetTables();
    // Every shortname is ASCII; only a non-ASCII candidate can change length in lower case.
    bool ascii = true;
    for (QChar ch : candidate)
        if (ch.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        char16_t key[64];
        // No row can match a candidate longer than the longest shortname, and the second test
        // keeps the copy inside the buffer. A table name of more than 64 characters, colons
        // included, would never be found this way, so the buffer has to grow with such a name.
        if (candidate.size() > t.longest || candidate.size() > qsizetype(std::size(key))) return -1;
        for (qsizetype i = 0; i < candidate.size(); ++i) {
            const char16_t c = candidate[i].unicode();
            // Only A to Z are shifted, so ":FIRE:" is looked up as ":fire:"; digits, signs and
            // colons pass unchanged.
            key[i] = c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
        }
        const auto it = t.index.find(std::u16string_view(key, size_t(candidate.size())));
        return it == t.index.end() ? -1 : it->second;
    }
    // A non-ASCII candidate can still match, since some characters have an ASCII lower case: the
    // Kelvin sign U+212A becomes "k", so ":o" followed by it and a colon finds ":ok:".
    const QString key = candidate.toString().toLower();
    const auto it =
        t.index.find(std::u16string_view(reinterpret_cast<const char16_t*>(key.utf16()), size_t(key.size())));
    return it == t.index.end() ? -1 : it->second;
}

}  // namespace

// Copies the input to the output with each known shortname replaced. i is the scan position, j
// runs ahead to the end of a possible name, and copied marks how much input has been dealt with.
// With "go :fire: now", the colon at 3 opens a name and j stops at the colon at 8; "go " is
// appended, then the replacement, copied becomes 9, and " now" is added after the loop.
template <class Replace>
QString EmojiNameResolver::Resolve(const QString& input, Replace replace) {
    const QChar* s = input.constData();
    const qsizetype n = input.size();
    QString out;
    qsizetype copied = 0;  // input before this is in `out`
    qsizetype i = 0;
    while (i < n) {
        if (s[i] != QLatin1Char(':')) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n) {
            char32_t c = s[j].unicode();
            qsizetype width = 1;
            // A surrogate pair is judged as one code point and skipped as two units. A lone
            // surrogate stays as it is, has no word category and ends the run.
            if (QChar::isHighSurrogate(c) && j + 1 < n && s[j + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(s[j], s[j + 1]);
                width = 2;
            }
            // Hyphen and plus are accepted besides word characters; names such as ":flag-de:" and
            // ":non-potable_water:" need the hyphen.
            if (c == '-' || c == '+' || IsWordCodePoint(c))
                j += width;
            else
                break;
        }
        // Covers an empty name, the end of the text and a character that can't be in a name.
        // Moving on by one lets a later colon open a name: in "::fire:" the first colon is passed
        // over and the second one starts ":fire:".
        if (j == i + 1 || j >= n || s[j] != QLatin1Char(':')) {
            ++i;  // no shortname opens here; the next colon may open one
            continue;
        }
        const QStringView match(s + i, j + 1 - i);
        const int row = FindRow(match);
        if (row >= 0) {
            // Space is reserved at the first replacement only, so text without a known shortname
            // never allocates an output buffer.
            if (out.isNull()) out.reserve(n);
            out.append(QStringView(s + copied, i - copied));
            // The callback gets a reference to the row inside the table, not a copy;
            // ShortnameToUnicode relies on that to work out the row's index.
            replace(out, GetTables().rows[static_cast<size_t>(row)]);
            copied = j + 1;
        }
        // This holds for unknown names as well, so a closing colon can't open the next name. In
        // "12:30:fire:" the run ":30:" uses up both colons, the rest is "fire:" and the text comes
        // back unchanged.
        i = j + 1;  // the closing colon is used up
    }
    // A replacement sets copied to at least 3 (two colons and one character), so 0 means that
    // nothing was replaced and the input is returned as it is.
    if (copied == 0) return input;
    out.append(QStringView(s + copied, n - copied));
    return out;
}

// Standard emoji become their Unicode characters, while custom names and flags become private use
// characters, which show as pictures only where the display supplies glyphs or images for them.
QString EmojiNameResolver::ShortnameToUnicode(const QString& input) {
    const Tables& t = GetTables();
    // The row's distance from the start of the rows gives its index in the parallel unicode
    // vector, which saves parsing the hexadecimal value on each replacement.
    return Resolve(input, [&t](QString& out, const Row& row) { out += t.unicode[size_t(&row - t.rows.data())]; });
}

// Inserts the table value as text, without a separator: "a:fire:" becomes "a1f525".
QString EmojiNameResolver::ShortnameToCodepoint(const QString& input) {
    return Resolve(input, [](QString& out, const Row& row) { out += row.value; });
}

const std::vector<EmojiNameResolver::Row>& EmojiNameResolver::Table() { return GetTables().rows; }

const std::vector<QString>& EmojiNameResolver::FlagRegions() { return GetTables().regions; }

// Needs the whole name with both colons, in any case: ":Fire:" gives "1f525", but "fire" finds
// nothing. An unknown name gives a null string.
QString EmojiNameResolver::Lookup(QStringView shortname) {
    const int row = FindRow(shortname);
    return row < 0 ? QString() : GetTables().rows[static_cast<size_t>(row)].value;
}

// Turns hexadecimal code points joined by hyphens into one string. "1f525" lies above FFFF and so
// becomes two UTF-16 units, D83D and DD25. Only the listed code points are written; no variation
// selector is added.
QString EmojiNameResolver::ToUnicode(QStringView value) {
    QString out;
    for (QStringView part : value.split(QLatin1Char('-'))) {
        bool ok = false;
        const uint codePoint = part.toUInt(&ok, 16);
        // An empty part, a part that isn't hexadecimal or one beyond the last Unicode code point
        // is skipped, and the other parts are still converted.
        if (!ok || codePoint > 0x10FFFF) continue;
        const char32_t c = codePoint;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// Reverses the numbering made in GetTables. For U+F010 the digits 0, 1, 0 are read as decimal 10,
// n is 8 and the result is regions[7], "am". Any code point that isn't a flag's gives an empty
// string.
QString EmojiNameResolver::FlagRegion(char32_t codePoint) {
    // F001 and F002 belong to the two custom names, so flags begin at F003.
    if (codePoint < 0xF003 || codePoint > LAST_PRIVATE) return {};
    // The value's last three hexadecimal digits are the decimal number n + 2.
    int number = 0;
    for (int shift = 8; shift >= 0; shift -= 4) {
        const int digit = static_cast<int>((codePoint >> shift) & 0xF);
        // Flag values hold decimal digits only, so a code point such as U+F00A lies in a gap
        // between F009 and F010 and stands for no flag.
        if (digit > 9) return {};
        number = number * 10 + digit;
    }
    const auto& regions = GetTables().regions;
    const int n = number - 2;
    // The range may reach past the last flag in the table, so n is checked before it is used as an
    // index.
    if (n < 1 || n > static_cast<int>(regions.size())) return {};
    return regions[static_cast<size_t>(n - 1)];
}

}  // namespace com::fendo::quib::tv
