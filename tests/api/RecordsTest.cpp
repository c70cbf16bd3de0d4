// JSON records: key names, defaults, order of written keys, type and range
// checks, and the streamed guide reader. No network.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "api/ApplicationResponse.h"
#include "api/ChannelListResponse.h"
#include "api/EpgAllBody.h"
#include "api/EpgAllResponse.h"
#include "api/EpgStreamReader.h"
#include "api/LoginRequest.h"
#include "api/LoginResponse.h"
#include "api/MovieDTO.h"
#include "api/QuibAPI.h"
#include "api/QuibOrbResponse.h"
#include "api/QuibResponse.h"

using namespace com::fendo::quib::tv;

// The whole text is compared, so the order of the keys, the lack of spaces between them and the
// bare numbers are all part of the contract. ServiceClientTest checks the same key order on the
// body that reaches the server.
TEST(Records, LoginBodyKeepsKeyOrderAndValues) {
    LoginRequest r;
    r.Login = QStringLiteral("u");
    // One quote, one ampersand and one plus: JSON escapes only the quote, so the other two must
    // come out as they are. A writer that percent-encoded the password here would change it.
    r.Pass = QStringLiteral("p\"&+");
    r.Serial = QStringLiteral("0a1b");
    r.DeviceType = QStringLiteral("arm");
    r.DeviceModel = QStringLiteral("Box");
    r.DeviceVersion = QStringLiteral("12");
    r.ClientVersion = QStringLiteral("1.0.0 (build 100)");
    r.Subsystem = 80777;
    r.Region = 2;
    const std::string expected =
        "{\"login\":\"u\",\"pass\":\"p\\\"&+\",\"serial\":\"0a1b\",\"device\":\"arm\",\"dmodel\":\"Box\","
        "\"dver\":\"12\",\"cver\":\"1.0.0 (build 100)\",\"subsystem\":80777,\"region\":2,\"rvideos\":false}";
    // rvideos is never set above, yet it is written: fields left at their default still appear in
    // the body, here as false.
    EXPECT_EQ(r.toJson().toStdString(), expected);
    auto back = LoginRequest::fromJson(r.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Pass, r.Pass);
    EXPECT_EQ(back->Subsystem, 80777);
}

TEST(Records, TextEscapingRoundTrips) {
    LoginDTO d;
    // The text holds a quote, a backslash, two control characters with a short escape, one
    // without, a two-byte letter and a four-byte symbol. In a QString that symbol takes two UTF-16
    // units, so a writer working unit by unit must keep the pair together.
    d.Token = QString::fromUtf8("a\"b\\c\n\t\x01 \xc3\xa9 \xf0\x9f\x93\xba");
    const QString json = d.toJson();
    // JSON forbids raw control characters inside texts. 0x01 has no short form like \n, so it must
    // be written with its four-digit code.
    EXPECT_TRUE(json.contains(QStringLiteral("\\u0001")));
    auto back = LoginDTO::fromJson(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Token, d.Token);
}

// The three groups differ in how they give their channels: a filled list, an empty list and no
// channel key at all. Unknown keys appear both in the envelope ("extra") and inside a channel
// ("new"), and neither may fail the reading.
TEST(Records, LineUpReadsNestedListsWithDefaultsAndIgnoresUnknownKeys) {
    const char* json = R"({"code":200,"message":"","servertime":1700000000,"extra":{"x":[1,2]},
      "response":{"data":[
        {"id":7,"position":1,"name":"News","logo":"g.png","channel":{"data":[
           {"id":101,"channel_id":9001,"position":5,"name":"One","logo":"1.png","logo2":"1t.png","protected":true,"has_epg":true,"new":"x"},
           {"id":102,"name":"Two"}]}},
        {"id":8,"position":2,"name":"Empty","channel":{"data":[]}},
        {"id":9,"name":"NoChannelKey"}]}})";
    auto env = QuibResponse<ChannelListResponse>::fromJson(json);
    ASSERT_TRUE(env);
    EXPECT_EQ(env->Code, 200);
    const auto& groups = env->Response.TvGroupList;
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].Name, QStringLiteral("News"));
    ASSERT_EQ(groups[0].GroupChannelDataDto.ChannelList.size(), 2);
    const ChannelDTO& one = groups[0].GroupChannelDataDto.ChannelList[0];
    EXPECT_EQ(one.Id, 101);
    EXPECT_EQ(one.ChannelId, 9001);
    EXPECT_EQ(one.TransparentLogo, QStringLiteral("1t.png"));
    EXPECT_TRUE(one.IsProtected);
    EXPECT_TRUE(one.IsHasEpg);
    // This channel gives only id and name, so what is read below are the defaults: 0, false and an
    // empty text.
    const ChannelDTO& two = groups[0].GroupChannelDataDto.ChannelList[1];
    EXPECT_EQ(two.ChannelId, 0);
    EXPECT_FALSE(two.IsHasEpg);
    EXPECT_TRUE(two.Logo.isEmpty());
    EXPECT_TRUE(groups[1].GroupChannelDataDto.ChannelList.isEmpty());
    // A missing channel key reads the same as an empty list here. The guide differs: its Schedules
    // keep the two apart, as the next test checks.
    EXPECT_TRUE(groups[2].GroupChannelDataDto.ChannelList.isEmpty());
}

// 4102444800 does not fit a signed 32-bit number. 9007199254740993 is 2^53 + 1, the first whole
// number a double cannot hold: read through a double, it would come back as 9007199254740992 and
// the check on End would fail.
TEST(Records, GuideKeepsLargeTimesAndTellsAbsentFromEmptySchedules) {
    const char* json = R"({"data":[
        {"id":1,"channel_id":10,"name":"A","epg":[{"title":"Late","description":"d","begin":4102444800,"end":9007199254740993,"duration":3600}]},
        {"id":2,"channel_id":11,"epg":[]},
        {"id":3,"channel_id":12}]})";
    auto r = EpgAllResponse::fromJson(json);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->EpgAllList.size(), 3);
    ASSERT_TRUE(r->EpgAllList[0].Schedules);
    EXPECT_EQ(r->EpgAllList[0].Schedules->at(0).Begin, 4102444800LL);
    EXPECT_EQ(r->EpgAllList[0].Schedules->at(0).End, 9007199254740993LL);
    // Schedules is optional: "epg":[] gives a value that is an empty list, while a channel without
    // the key gives no value. Test for a value before looking into the list.
    ASSERT_TRUE(r->EpgAllList[1].Schedules);
    EXPECT_TRUE(r->EpgAllList[1].Schedules->isEmpty());
    EXPECT_FALSE(r->EpgAllList[2].Schedules.has_value());
}

// Status keeps the answer's ok as text while IsStatus interprets it. A JSON true becomes "True"
// and the number 1 becomes "1"; a text is kept with its spaces. IsStatus overlooks spaces and case
// but accepts no other word, so " TRUE " counts as true, while "yes" and "1" do not.
TEST(Records, AccountAnswerHoldsTheBooleanAsText) {
    struct Case {
        const char* json;
        const char* status;
        bool isStatus;
    };
    const Case cases[] = {
        {R"({"ok":true,"username":"Demo"})", "True", true},
        {R"({"ok":false,"error":"e"})", "False", false},
        {R"({"ok":" TRUE "})", " TRUE ", true},
        {R"({"ok":"yes"})", "yes", false},
        {R"({"message":"m"})", "", false},
        {R"({"ok":1})", "1", false},
    };
    for (const Case& c : cases) {
        auto r = QuibOrbResponse::fromJson(c.json);
        ASSERT_TRUE(r) << c.json;
        EXPECT_EQ(r->Status.toStdString(), c.status) << c.json;
        EXPECT_EQ(r->IsStatus(), c.isStatus) << c.json;
    }
    // A refusal is still a readable record; its reason travels in Error. The client relies on this
    // when it reports such an answer as a success with Status "False".
    auto e = QuibOrbResponse::fromJson(R"({"ok":false,"error":"e"})");
    EXPECT_EQ(e->Error, QStringLiteral("e"));
}

TEST(Records, UnreadableTextsYieldNoObject) {
    // Each makes the whole envelope unreadable rather than wrapping, truncating or crashing.
    const char* cases[] = {
        "",
        "   ",
        "null",
        "<html><body>502 Bad Gateway</body></html>",
        R"({"code":200,"resp)",
        R"({"code":200,"message":"x"} trailing)",
        R"({"code":"200"})",                                 // text in a number field
        R"({"code":2147483648})",                            // over int32
        R"({"code":-2147483649})",                           // under int32
        R"({"code":200.5})",                                 // not an integer
        R"({"code":18446744073709551615})",                  // over int64
        R"({"code":200,"message":{"a":1}})",                 // object in a text field
        R"({"code":200,"response":{"data":{}}})",            // object where a list belongs
        R"({"code":200,"response":{"data":[{"id":[1]}]}})",  // list in a number field
        R"({"code":200,"response":{"data":[{"channel":{"data":[{"protected":"true"}]}}]}})",  // text in a bool field
        R"([1,2])",                                                                           // not an object
    };
    for (const char* c : cases) {
        // Both ways in must agree: Read fills a given object and returns a result code, fromJson
        // returns an optional that stays empty on failure. Only "not Ok" is checked, so the kind
        // of failure may differ from text to text.
        QuibResponse<ChannelListResponse> env;
        EXPECT_NE(QuibResponse<ChannelListResponse>::Read(QByteArray(c), env), JsonReadResult::Ok) << c;
        EXPECT_FALSE(QuibResponse<ChannelListResponse>::fromJson(c)) << c;
    }
    // 64-bit programme times: over int64 is unreadable, an integral float is fine.
    EXPECT_FALSE(EpgDTO::fromJson(R"({"begin":9223372036854775808})"));
    // 1.7e9 is written as a float but is exactly 1700000000, so it counts as a whole number. A
    // null in a number field is accepted too; it does not make the object unreadable.
    auto f = EpgDTO::fromJson(R"({"begin":1.7e9,"duration":null})");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Begin, 1700000000LL);
    // Envelope time past 2038 does not spoil the answer.
    EXPECT_TRUE(
        QuibResponse<ChannelUrlResponse>::fromJson(R"({"code":200,"servertime":4102444800,"response":{"url":"u"}})"));
}

TEST(Records, MovieAndApplicationKeys) {
    // The key "lenght" feeds Length, so correcting the spelling in the record's key would lose the
    // value. The year arrives as a number but lands in a text field, as "2010".
    auto m = MovieDTO::fromJson(R"({"id":3,"lenght":95,"year":2010,"rating":"7.5","country":{"name":"CH","code":"ch"},
        "videos":[{"id":1,"title":"HD","format":"mp4"}],"vodcategories":[{"id":2,"name":"Drama","position":4}]})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Length, 95);
    EXPECT_EQ(m->Year, QStringLiteral("2010"));
    EXPECT_EQ(m->Country.Code, QStringLiteral("ch"));
    ASSERT_EQ(m->VideoList.size(), 1);
    EXPECT_EQ(m->Categories[0].Position, 4);
    auto a = ApplicationResponse::fromJson(
        R"({"apps":[{"package_name":"com.fendo.quib.tv","version_number":101,"apk_path":"https://h/a.apk","title":"T"}]})");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->packageList.size(), 1);
    EXPECT_EQ(a->packageList[0].VersionNumber, 101);
    EXPECT_EQ(a->packageList[0].ApkPath, QStringLiteral("https://h/a.apk"));
}

TEST(Records, QueryValuesArePercentEncodedInOrder) {
    // Placeholder {0} takes the base address as it is, so its own ? and = survive. The values for
    // {1} onwards are encoded: a space becomes %20, a plus becomes %2B so that no server reads it
    // as a space, and é becomes its two UTF-8 bytes, %C3%A9.
    const QString q =
        QuibAPI::FormatQuery(QStringLiteral("{0}&username={1}&password={2}&api_key={3}"),
                             QStringLiteral("https://h/account/misc/light-rest?action=get_macmobile1"),
                             {QStringLiteral("a b"), QStringLiteral("p&w+d=%/?#é"), QStringLiteral("K1")});
    EXPECT_EQ(q.toStdString(),
              "https://h/account/misc/light-rest?action=get_macmobile1&username=a%20b"
              "&password=p%26w%2Bd%3D%25%2F%3F%23%C3%A9&api_key=K1");
}

// ---- Streamed guide -------------------------------------------------------------

namespace {
// A copy of the view's fields that owns its title, so it can be checked after the walk is over.
struct Seen {
    int channel;
    std::string title;
    qint64 begin;
};

// Runs the visitor over the body and hands back what it saw; ok receives the walk's own result. A
// negative stopAfter means no limit.
std::vector<Seen> Walk(const EpgAllBody& body, bool* ok, int stopAfter = -1) {
    std::vector<Seen> seen;
    *ok = body.ForEachProgramme([&](const EpgProgrammeView& p) {
        seen.push_back({p.ChannelId, std::string(p.Title), p.Begin});
        // The size is compared after the push: with stopAfter 1, the first programme is stored, 1
        // < 1 is false and the walk ends with one programme seen.
        return stopAfter < 0 || int(seen.size()) < stopAfter;
    });
    return seen;
}
}  // namespace

TEST(EpgBody, StreamsProgrammesWithTheirChannelWhateverTheKeyOrder) {
    // The second channel lists its programmes before its channel id, the
    // envelope's code comes last.
    const QByteArray json = R"({"response":{"data":[
        {"id":1,"channel_id":10,"name":"A","epg":[{"title":"a1","begin":100,"end":200},{"title":"a\"2","begin":4102444800,"end":4102448400}]},
        {"epg":[{"title":"b1","begin":300,"end":400,"description":null}],"name":"B","channel_id":11},
        {"id":3,"channel_id":12,"epg":[]},
        {"id":4,"channel_id":13},
        null],"more":1},"message":"","code":200})";
    EpgAllBody body(json);
    // The scan judges the whole text and gathers the envelope's code and message; the counts
    // checked below are read after it. An error text comes with it for the test's output.
    const auto summary = body.ScanAndCount();
    ASSERT_EQ(summary.result, EpgAllBody::Result::Ok) << summary.error.toStdString();
    EXPECT_EQ(summary.code, 200);
    EXPECT_EQ(body.ProgrammeCount(), 3);
    // Channels 12 and 13 count although they have no programmes; the null entry does not. The
    // programmes add up to 2 + 1 = 3.
    EXPECT_EQ(body.ChannelCount(), 4);
    bool ok = false;
    const auto seen = Walk(body, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].channel, 10);
    EXPECT_EQ(seen[1].title, "a\"2");
    EXPECT_EQ(seen[1].begin, 4102444800LL);
    // Channel 11 names its id after its programmes, yet the visitor already gets 11 with b1. The
    // reader must therefore know the id before it hands out the channel's first programme.
    EXPECT_EQ(seen[2].channel, 11);
    EXPECT_EQ(seen[2].title, "b1");
    // Same content as the records.
    auto records = body.ToRecords();
    ASSERT_TRUE(records);
    // The null entry is dropped here as well, so the four records match ChannelCount and index 1
    // is the channel with b1.
    ASSERT_EQ(records->EpgAllList.size(), 4);
    EXPECT_EQ(records->EpgAllList[1].Schedules->at(0).Title, QStringLiteral("b1"));
    // The visitor can stop the walk.
    const auto partial = Walk(body, &ok, 1);
    // A walk ended by the visitor returns false although the body is well formed. Callers that
    // stop early must not take that result for a reading error.
    EXPECT_FALSE(ok);
    EXPECT_EQ(partial.size(), 1u);
}

TEST(EpgBody, ScanRejectsWhatTheRecordsReject) {
    // Each text must fail both the scan and the record parser. A rule loosened in one of them
    // alone shows up here, for example a duration of 4294967296 (2^32) that wraps to 0 in 32 bits.
    const char* bad[] = {
        R"({"code":200,"response":{"data":[{"channel_id":1,"epg":[{"begin":"100"}]}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1,"epg":[{"duration":4294967296}]}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1,"epg":[{"title":["x"]}]}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":"1","epg":[]}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1,"epg":{}}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1,"epg":[{"title":"x","begin":1)",
        R"({"code":200,"response":[]})",
        R"(<html></html>)",
        "",
        // A repeated key: which one counts is no reader's guess.
        R"({"code":200,"response":{"data":[]},"response":{"data":[{"channel_id":1,"epg":[{"begin":1}]}]}})",
        R"({"code":200,"response":{"data":[],"data":[{"channel_id":1,"epg":[{"begin":1}]}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1,"epg":[],"epg":[{"begin":1}]}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1,"epg":[{"begin":1,"begin":2}]}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1,"epg":[{"rating":1,"rating":2}]}]}})",
        R"({"code":200,"code":200,"response":{"data":[]}})",
        // No JSON inside values that nobody reads.
        R"({"code":200,"extra":[1,,2],"response":{"data":[]}})",
        R"({"code":200,"extra":{"a" 1},"response":{"data":[]}})",
        R"({"code":200,"response":{"more":[}],"data":[]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1,"logo":tru,"epg":[]}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1,"epg":[{"title":"t","rating":nul}]}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1,"epg":[{"title":"t","tags":["a" "b"]}]}]}})",
        // Brackets that do not pair, inside a channel and around the list.
        R"({"code":200,"response":{"data":[{"channel_id":76,"name":"t":"d","begin":8[34,"end":200}]}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":76,"begin":8[34,"end":200}]}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1,"epg":[}]}})",
        R"({"code":200,"response":{"data":[{"channel_id":1}}}})",
    };
    for (const char* c : bad) {
        EpgAllBody body{QByteArray(c)};
        EXPECT_EQ(body.Scan().result, EpgAllBody::Result::Invalid) << c;
        EXPECT_FALSE(QuibResponse<EpgAllResponse>::fromJson(c)) << c;
    }
    // Ok only means that the text could be read. A refusal by the service, with a null response,
    // scans as Ok and has to be recognised by its code, here 401.
    EpgAllBody rejected{QByteArray(R"({"code":401,"message":"Token expired","response":null})")};
    const auto s = rejected.Scan();
    EXPECT_EQ(s.result, EpgAllBody::Result::Ok);
    EXPECT_EQ(s.code, 401);
    EXPECT_EQ(s.message, QStringLiteral("Token expired"));
}

// Bytes that pile up outside the channel list end the reading at a small
// size, not at the answer's cap; a long channel list does not.
TEST(Records, StreamedGuideRefusesALargeEnvelopeButNotALongChannelList) {
    // One piece of 1 MiB. Eight of them, like the 16 MiB built by each of the first two cases, run
    // well past the 6 MiB allowed below. The 200000 channel entries of 18 bytes make 3.6 million
    // bytes and must be accepted.
    const std::string filler(1 << 20, ' ');
    struct Case {
        const char* name;
        std::string head, repeated, tail;
        int repeats;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"response is a long list", R"({"code":200,"response":[)", "0,", "0]}", 8 << 20, false},
        {"an endless message", R"({"code":200,"message":")", "abcdefgh", "\"}", 2 << 20, false},
        {"spaces between envelope members", R"({"code":200,)", filler, R"("response":{"data":[]}})", 8, false},
        {"many channel entries", R"({"code":200,"response":{"data":[)", R"({"id":1,"epg":[]},)",
         R"({"id":1,"epg":[]}]}})", 200000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No visitor is given: the reader still checks the text and reports a summary.
        EpgStreamReader reader;
        // Feed returns false once the reader has given up, and feeding stops there. bytes
        // therefore holds what was offered up to and including the refused piece.
        bool fed = reader.Feed(c.head.data(), c.head.size());
        size_t bytes = c.head.size();
        for (int i = 0; fed && i < c.repeats; ++i) {
            fed = reader.Feed(c.repeated.data(), c.repeated.size());
            bytes += c.repeated.size();
        }
        if (fed) fed = reader.Feed(c.tail.data(), c.tail.size());
        // Finish is called even after a refused piece, because the verdict and the error text come
        // from its summary.
        const EpgReadSummary summary = reader.Finish();
        EXPECT_EQ(summary.result == EpgReadResult::Ok, c.ok) << summary.error.toStdString();
        if (!c.ok) {
            // Being refused is not enough; it has to happen early. With the 1 MiB filler this
            // means by the fifth piece at the latest, since a sixth would bring the total past 6
            // MiB.
            EXPECT_LT(bytes, size_t(6) << 20) << "read on past the envelope's bound";
        }
    }
}

// The streamed reader cuts the channel list into its entries by following
// strings and brackets block by block, and reads each entry from the tree
// its well-formedness check builds (the on-demand way where that tree lacks
// what is needed). Whole or in pieces of any size, it must take exactly what
// the records take, with the same programmes.
TEST(EpgBody, StreamedReaderAgreesWithTheRecordsWhereverThePiecesEnd) {
    using Programme = std::tuple<int, QString, QString, qint64, qint64, int>;
    const auto envelope = [](const std::string& entries) {
        return R"({"code":200,"response":{"data":[)" + entries + "]}}";
    };
    const auto channel = [](const std::string& programmes, const std::string& extra = {}) {
        return R"({"channel_id":7,"name":"N)" + extra + R"(","epg":[)" + programmes + "]}";
    };
    // Runs of backslashes before quotes and brackets inside texts: an even
    // run leaves the quote closing the text, an odd one escapes it.
    std::string runs;
    // For k = 1 the title is written e\\]} and reads as e\]}, with the quote after it closing the
    // text. The description is written o\\\"]}[{ and reads as o\"]}[{, because the third backslash
    // escapes the quote. A splitter that miscounts either run takes these brackets for structure
    // and cuts the entry in the wrong place.
    for (int k = 0; k < 4; ++k) {
        const std::string even(size_t(2 * k), '\\'), odd(size_t(2 * k + 1), '\\');
        runs +=
            R"({"title":"e)" + even + R"(]}","description":"o)" + odd + R"("]}[{","begin":)" + std::to_string(k) + "},";
    }
    // The last programme closes the list, so it has no trailing comma, unlike those from the loop.
    // It covers the short escapes and a surrogate pair, which must decode to one character.
    runs += R"({"title":"caf\u00e9 \ud83d\ude00 \/\b\f\n\r\t","begin":9})";
    std::string deep513, deep514;
    // 513 nested lists are the deepest skipped value the test expects to pass; one more level must
    // be refused. Both readers have to stop at the same depth, so changing the limit in one means
    // changing it in the other.
    for (int i = 0; i < 513; ++i) deep513 += '[';
    deep513 += std::string(513, ']');
    deep514 = '[' + deep513 + ']';

    struct Case {
        const char* name;
        std::string json;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"escape runs", envelope(channel(runs) + "," + channel(runs)), true},
        {"brackets and quotes in a skipped value",
         envelope(channel(R"({"title":"t","x":[[{"a":"]}\"[","b":[{},[]]}]],"y":"\\"})")), true},
        {"a fraction that is a whole number", envelope(channel(R"({"begin":1.7e9,"end":25E1,"duration":-0})")), true},
        {"numbers and booleans as texts", envelope(channel(R"({"title":12.50,"description":true,"begin":1})")), true},
        {"null entries, programmes and fields",
         envelope(R"(null,)" + channel(R"(null,{"title":null,"begin":null},{})") + ",null"), true},
        {"nesting as deep as a skipped value may be", envelope(channel(R"({"x":)" + deep513 + "}")), true},
        {"nesting deeper", envelope(channel(R"({"x":)" + deep514 + "}")), false},
        {"a fraction where a whole number is wanted", envelope(channel(R"({"begin":1.5})")), false},
        {"a duration past 32 bits", envelope(channel(R"({"duration":3e9})")), false},
        {"a repeated key in a skipped object", envelope(channel(R"({"x":{"a":1,"a":2}})")), false},
        {"a repeated key under an escape", envelope(channel(R"({"title":"a","t\u0069tle":"b"})")), false},
        {"a backslash outside a text", envelope(channel(R"({"title":"a",\"x":"]"})")), false},
        {"a backslash before a text", envelope(channel(R"({"title":\"a"})")), false},
        {"a backslash before a bracket", envelope(channel(R"({"x":[\]]})")), false},
        {"an entry that is no object", envelope(R"(1,)" + channel("")), false},
        {"a text cut by the end of the list", envelope(R"({"name":"a]})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = QByteArray::fromStdString(c.json);
        const auto records = QuibResponse<EpgAllResponse>::fromJson(bytes);
        // The record parser is the reference for the streamed reader, so its own verdict is
        // checked first; a wrong one ends the test before any pieces are fed.
        ASSERT_EQ(records.has_value(), c.ok);
        // Flattened in document order, each programme with the id of its channel. Channels without
        // a schedule add nothing, just as they give the visitor nothing.
        std::vector<Programme> expected;
        if (records)
            for (const EpgAllDTO& ch : records->Response.EpgAllList)
                if (ch.Schedules)
                    for (const EpgDTO& p : *ch.Schedules)
                        expected.emplace_back(ch.ChannelId, p.Title, p.Description, p.Begin, p.End, p.Duration);
        // Piece size 0 is the whole body in one piece.
        for (size_t piece = 0; piece <= 70; ++piece) {
            // Piece size 1 puts a boundary after every byte, so every escape, number and keyword
            // gets split. Larger sizes move the boundaries and let a piece hold several tokens at
            // once.
            std::vector<Programme> seen;
            // The visitor gets its texts as pointer and length, and copies them into strings of
            // its own for the comparison after Finish. Returning true keeps the reading going.
            EpgStreamReader reader([&seen](const EpgProgrammeView& p) {
                seen.emplace_back(p.ChannelId, QString::fromUtf8(p.Title.data(), qsizetype(p.Title.size())),
                                  QString::fromUtf8(p.Description.data(), qsizetype(p.Description.size())), p.Begin,
                                  p.End, p.Duration);
                return true;
            });
            for (size_t at = 0; at < c.json.size();) {
                // The last piece is cut to what is left. With size 0, n is the full length and the
                // loop runs once.
                const size_t n = piece ? std::min(piece, c.json.size() - at) : c.json.size();
                if (!reader.Feed(c.json.data() + at, n)) break;
                at += n;
            }
            // A body that simply breaks off, like the text cut by the end of the list, can be fed
            // without any bad byte. Only the end of input shows that something is missing, so the
            // verdict is taken after Finish.
            const EpgReadSummary summary = reader.Finish();
            ASSERT_EQ(summary.result == EpgReadResult::Ok, c.ok)
                << "piece " << piece << ": " << summary.error.toStdString();
            // Programmes are compared only for accepted bodies. What a visitor may have received
            // before a refusal is left open, so callers should wait for the summary before relying
            // on it.
            if (c.ok) {
                ASSERT_EQ(seen, expected) << "piece " << piece;
            }
        }
    }
}
