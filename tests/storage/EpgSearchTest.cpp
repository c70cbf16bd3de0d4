// Programme search by title through the index that each guide store builds.
#include <gtest/gtest.h>

#include <QFile>

#include "storage/DbHelper.h"

using namespace com::fendo::quib::tv;

namespace {

// Stores small guides in a real database file and checks which titles a search returns, in what
// order, and how the results change when the guide is replaced, cancelled, cleared or reopened.
// Fresh runs before and after each test, so no guide is left over from another one. Store writes a
// whole guide through a writer and Titles reads it back through the shared DbHelper, so a test has
// to store before it searches.
class EpgSearch : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }
    static void Fresh() {
        // The instance is released first, so that no file is removed under an open database. The
        // empty suffix stands for the database file itself.
        DbHelper::ReleaseInstance();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(DbHelper::DatabasePath() + suffix);
    }
    static void Store(const std::vector<std::pair<qint64, const char*>>& programmes) {
        auto writer = DbHelper::GetInstance().BeginEpgStore();
        // Each programme gets its own channel number, counted from 1, so two programmes never
        // compete for a channel's time.
        int channel = 1;
        for (const auto& [begin, title] : programmes) {
            EpgModel e;
            e.ChannelId = channel++;
            e.Title = QString::fromUtf8(title);
            e.Begin = begin;
            e.End = begin + 1800;
            ASSERT_TRUE(writer->Add(e));
        }
        ASSERT_TRUE(writer->Commit());
    }
    // The end bound is strict: "The Big Match" begins at 3000 and ends at 4800, so a search with
    // endsAfter 4800 leaves it out, while "Matchless Cooking", ending at 5800, stays.
    static QStringList Titles(const QString& text, qint64 endsAfter = 0, int limit = 50) {
        QStringList titles;
        for (const EpgModel& e : DbHelper::GetInstance().SearchEpgByTitle(text, endsAfter, limit)) titles << e.Title;
        return titles;
    }
};

TEST_F(EpgSearch, FindsTitlesByWordPrefixesInTimeOrder) {
    // Stored out of time order on purpose: the match titles come back as 2000, 3000, 4000, which
    // the order of insertion would not give.
    Store({{3000, "The Big Match"},
           {1000, "Émission spéciale: Fête des Vignerons"},
           {2000, "Match of the Day"},
           {4000, "Matchless Cooking"},
           {5000, "Evening News"}});
    const struct {
        const char* text;
        QStringList titles;
    } cases[] = {
        {"match", {"Match of the Day", "The Big Match", "Matchless Cooking"}},
        {"MATCH day", {"Match of the Day"}},                  // every word, any case
        {"fete", {"Émission spéciale: Fête des Vignerons"}},  // accents ignored
        {"emis vign", {"Émission spéciale: Fête des Vignerons"}},
        {"news evening", {"Evening News"}},
        {"weather", {}},
        {"", {}},
        {"  ... ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Titles(QString::fromUtf8(c.text)), c.titles) << c.text;
    // Ended programmes and the limit.
    EXPECT_EQ(Titles("match", 3000 + 1800), QStringList({"Matchless Cooking"}));
    EXPECT_EQ(Titles("match", 0, 1), QStringList({"Match of the Day"}));
}

// What the viewer types is words, never query syntax: quotes, operators and
// column filters find titles with those words or nothing, and never fail.
TEST_F(EpgSearch, TypedTextIsNeverReadAsQuerySyntax) {
    Store(
        {{1000, "Tom & Jerry"}, {2000, "\"Quotes\" & <Tags> Special"}, {3000, "OR NOT AND"}, {4000, "Title: The End"}});
    const struct {
        const char* text;
        QStringList titles;
    } cases[] = {
        {"\"quotes", {"\"Quotes\" & <Tags> Special"}},
        {"tom OR jerry", {}},  // OR is a word here: no title has all three
        {"OR NOT", {"OR NOT AND"}},
        {"title:end", {"Title: The End"}},
        {"NEAR(tom jerry)", {}},
        {"tom*", {"Tom & Jerry"}},
        {"-tom", {"Tom & Jerry"}},
        {"^tom", {"Tom & Jerry"}},
        {"tom'; DROP TABLE EpgModel; --", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Titles(QString::fromUtf8(c.text)), c.titles) << c.text;
    // The four programmes are still there after the search text that spells out a DROP TABLE.
    EXPECT_EQ(DbHelper::GetInstance().GetEpgCount(), 4);
    // Typed quotes are dropped, then each word is quoted, which makes it plain text, and gets a
    // star, which keeps the prefix match.
    EXPECT_EQ(DbHelper::EpgSearchQuery("tom \"x\" ok"), "\"tom\"* \"x\"* \"ok\"*");
}

TEST_F(EpgSearch, IndexFollowsTheStoredGuide) {
    Store({{1000, "Old Film"}});
    EXPECT_EQ(Titles("film"), QStringList({"Old Film"}));
    Store({{1000, "New Series"}, {2000, "Another Film"}});
    EXPECT_EQ(Titles("film"), QStringList({"Another Film"})) << "the replaced guide is not found";
    EXPECT_EQ(Titles("series"), QStringList({"New Series"}));
    // A failed store keeps the previous guide and its index.
    {
        auto writer = DbHelper::GetInstance().BeginEpgStore();
        EpgModel e;
        e.ChannelId = 1;
        e.Title = QStringLiteral("Never Stored");
        e.Begin = 1000;
        e.End = 2000;
        ASSERT_TRUE(writer->Add(e));
        writer->Cancel();
        // Add succeeded, but a cancelled writer must report false here and leave the guide as it
        // was.
        EXPECT_FALSE(writer->Commit());
    }
    EXPECT_EQ(Titles("never"), QStringList());
    EXPECT_EQ(Titles("series"), QStringList({"New Series"}));
    DbHelper::GetInstance().ClearDatabase();
    EXPECT_EQ(Titles("series"), QStringList());
    // A file reopened keeps its index.
    Store({{1000, "Kept Across Opening"}});
    // Unlike Fresh, this leaves the files in place, so the next GetInstance opens the same
    // database again.
    DbHelper::ReleaseInstance();
    EXPECT_EQ(Titles("kept"), QStringList({"Kept Across Opening"}));
}

}  // namespace
