#pragma once

namespace com::fendo::quib::tv {

// The SQL of the channel database. Values are always bound as parameters.
// Orders name a tie-break on the key, so that equal sort values come back in
// key order.
class DbSchema {
public:
    static constexpr const char* CREATE_STATEMENTS[] = {
        "CREATE TABLE IF NOT EXISTS \"ChannelModel\"(\"Id\" integer PRIMARY KEY NOT NULL, \"ChannelId\" integer, "
        "\"Position\" integer, \"Name\" varchar, \"Logo\" varchar, \"TransparentLogo\" varchar, \"IsProtected\" "
        "integer, "
        "\"IsHasEpg\" integer, \"GroupId\" integer, \"GroupPosition\" integer)",
        "CREATE TABLE IF NOT EXISTS \"GroupModel\"(\"Id\" integer PRIMARY KEY NOT NULL, \"Position\" integer, "
        "\"Name\" varchar, \"Logo\" varchar)",
        "CREATE TABLE IF NOT EXISTS \"EpgModel\"(\"ChannelId\" integer, \"Title\" varchar, \"Description\" varchar, "
        "\"Begin\" bigint, \"End\" bigint, \"Duration\" integer)",
        "CREATE TABLE IF NOT EXISTS \"FavoriteChannelId\"(\"Id\" integer PRIMARY KEY NOT NULL)",
        "CREATE TABLE IF NOT EXISTS \"LongRssFeedModel\"(\"Id\" integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "\"FilePath\" varchar)",
        // The guide grid reads one channel's programmes around a window.
        "CREATE INDEX IF NOT EXISTS \"EpgModel_ChannelId_Begin\" ON \"EpgModel\"(\"ChannelId\", \"Begin\")",
        // Programme search by title: a full-text index over the guide's
        // titles (the rows stay in EpgModel), filled row by row in each guide
        // store's transaction. Which rows hold a word is all it keeps (no
        // positions, no sizes, no prefix tables: prefixes are read from the
        // word list).
        "CREATE VIRTUAL TABLE IF NOT EXISTS \"EpgSearch\" USING fts5(\"Title\", content='EpgModel', "
        "content_rowid='rowid', detail=none, columnsize=0, tokenize='unicode61 remove_diacritics 2')",
    };

    // Prepared once at open: fail when a table lacks a column the queries use.
    static constexpr const char* CHECK_STATEMENTS[] = {
        "SELECT \"Id\", \"ChannelId\", \"Position\", \"Name\", \"Logo\", \"TransparentLogo\", \"IsProtected\", "
        "\"IsHasEpg\", \"GroupId\", \"GroupPosition\" FROM \"ChannelModel\" LIMIT 0",
        "SELECT \"Id\", \"Position\", \"Name\", \"Logo\" FROM \"GroupModel\" LIMIT 0",
        "SELECT \"ChannelId\", \"Title\", \"Description\", \"Begin\", \"End\", \"Duration\" FROM \"EpgModel\" LIMIT 0",
        "SELECT \"Id\" FROM \"FavoriteChannelId\" LIMIT 0",
        "SELECT \"Id\", \"FilePath\" FROM \"LongRssFeedModel\" LIMIT 0",
    };

    // The declared type of every column (and whether it is the key), as
    // CREATE_STATEMENTS make them: a file whose tables have our names and
    // columns but other types is not ours.
    struct Column {
        const char* table;
        const char* name;
        const char* type;
        bool key;
    };
    static constexpr Column COLUMNS[] = {
        {"ChannelModel", "Id", "integer", true},
        {"ChannelModel", "ChannelId", "integer", false},
        {"ChannelModel", "Position", "integer", false},
        {"ChannelModel", "Name", "varchar", false},
        {"ChannelModel", "Logo", "varchar", false},
        {"ChannelModel", "TransparentLogo", "varchar", false},
        {"ChannelModel", "IsProtected", "integer", false},
        {"ChannelModel", "IsHasEpg", "integer", false},
        {"ChannelModel", "GroupId", "integer", false},
        {"ChannelModel", "GroupPosition", "integer", false},
        {"GroupModel", "Id", "integer", true},
        {"GroupModel", "Position", "integer", false},
        {"GroupModel", "Name", "varchar", false},
        {"GroupModel", "Logo", "varchar", false},
        {"EpgModel", "ChannelId", "integer", false},
        {"EpgModel", "Title", "varchar", false},
        {"EpgModel", "Description", "varchar", false},
        {"EpgModel", "Begin", "bigint", false},
        {"EpgModel", "End", "bigint", false},
        {"EpgModel", "Duration", "integer", false},
        {"FavoriteChannelId", "Id", "integer", true},
        {"LongRssFeedModel", "Id", "integer", true},
        {"LongRssFeedModel", "FilePath", "varchar", false},
    };
    // Kept in the file's user_version. 0: a file of an earlier build (taken
    // when its layout matches, then marked); anything else is not ours.
    static constexpr int SCHEMA_VERSION = 1;

#define QUIB_CHANNEL_COLUMNS                                                                                        \
    "\"Id\", \"ChannelId\", \"Position\", \"Name\", \"Logo\", \"TransparentLogo\", \"IsProtected\", \"IsHasEpg\", " \
    "\"GroupId\", \"GroupPosition\""
#define QUIB_EPG_COLUMNS "\"ChannelId\", \"Title\", \"Description\", \"Begin\", \"End\", \"Duration\""

    static constexpr const char* INSERT_CHANNEL =
        "INSERT INTO \"ChannelModel\"(" QUIB_CHANNEL_COLUMNS ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
    static constexpr const char* INSERT_CHANNEL_IF_NEW = "INSERT OR IGNORE INTO \"ChannelModel\"(" QUIB_CHANNEL_COLUMNS
                                                         ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
    static constexpr const char* INSERT_GROUP =
        "INSERT INTO \"GroupModel\"(\"Id\", \"Position\", \"Name\", \"Logo\") VALUES (?1, ?2, ?3, ?4)";
    static constexpr const char* INSERT_FAVORITE_ID = "INSERT INTO \"FavoriteChannelId\"(\"Id\") VALUES (?1)";
    static constexpr const char* INSERT_FAVORITE_ID_IF_NEW =
        "INSERT OR IGNORE INTO \"FavoriteChannelId\"(\"Id\") VALUES (?1)";
    static constexpr const char* INSERT_EPG =
        "INSERT INTO \"EpgModel\"(" QUIB_EPG_COLUMNS ") VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
    static constexpr const char* INSERT_RSS_FEED = "INSERT INTO \"LongRssFeedModel\"(\"FilePath\") VALUES (?1)";

    static constexpr const char* SELECT_GROUP_EXISTS = "SELECT count(*) FROM \"GroupModel\" WHERE \"Id\" = ?1";
    static constexpr const char* SELECT_ALL_GROUPS =
        "SELECT \"Id\", \"Position\", \"Name\", \"Logo\" FROM \"GroupModel\" ORDER BY \"Position\" ASC, \"Id\" ASC";
    static constexpr const char* SELECT_GROUP_BY_ID =
        "SELECT \"Id\", \"Position\", \"Name\", \"Logo\" FROM \"GroupModel\" WHERE \"Id\" = ?1";

    static constexpr const char* SELECT_ALL_CHANNELS =
        "SELECT " QUIB_CHANNEL_COLUMNS " FROM \"ChannelModel\" ORDER BY \"GroupPosition\" ASC, \"Id\" ASC";
    static constexpr const char* SELECT_CHANNELS_BY_GROUP =
        "SELECT " QUIB_CHANNEL_COLUMNS
        " FROM \"ChannelModel\" WHERE \"GroupId\" = ?1 ORDER BY \"Position\" ASC, \"Id\" ASC";
    static constexpr const char* SELECT_CHANNEL_BY_ID =
        "SELECT " QUIB_CHANNEL_COLUMNS " FROM \"ChannelModel\" WHERE \"Id\" = ?1";
    static constexpr const char* SELECT_CHANNEL_EXISTS = "SELECT count(*) FROM \"ChannelModel\" WHERE \"Id\" = ?1";
    static constexpr const char* SELECT_CHANNEL_BY_POSITION =
        "SELECT " QUIB_CHANNEL_COLUMNS " FROM \"ChannelModel\" WHERE \"Position\" = ?1 ORDER BY \"Id\" ASC LIMIT 1";
    static constexpr const char* COUNT_CHANNELS = "SELECT count(*) FROM \"ChannelModel\"";
    static constexpr const char* SELECT_FAVORITE_CHANNELS =
        "SELECT " QUIB_CHANNEL_COLUMNS
        " FROM \"ChannelModel\" WHERE \"Id\" IN (SELECT \"Id\" FROM \"FavoriteChannelId\") "
        "ORDER BY \"Id\" ASC";
    static constexpr const char* DELETE_FAVORITE_ID = "DELETE FROM \"FavoriteChannelId\" WHERE \"Id\" = ?1";
    static constexpr const char* DELETE_CHANNEL = "DELETE FROM \"ChannelModel\" WHERE \"Id\" = ?1";

    static constexpr const char* SELECT_EPG_BY_CHANNEL =
        "SELECT " QUIB_EPG_COLUMNS " FROM \"EpgModel\" WHERE \"ChannelId\" = ?1 ORDER BY \"Begin\" ASC, rowid ASC";
    // ?4 is a lower bound on Begin that loses no overlapping programme
    // (window start minus the longest stored programme); with the index it
    // keeps the query from walking the channel's earlier programmes.
    static constexpr const char* SELECT_EPG_PERIOD =
        "SELECT " QUIB_EPG_COLUMNS
        " FROM \"EpgModel\" WHERE \"ChannelId\" = ?1 AND \"Begin\" >= ?4 AND \"End\" > ?2 "
        "AND \"Begin\" < ?3 ORDER BY \"Begin\" ASC, rowid ASC";
    static constexpr const char* COUNT_EPG = "SELECT count(*) FROM \"EpgModel\"";
    static constexpr const char* ANY_EPG = "SELECT EXISTS (SELECT 1 FROM \"EpgModel\")";
    static constexpr const char* REBUILD_EPG_SEARCH = "INSERT INTO \"EpgSearch\"(\"EpgSearch\") VALUES('rebuild')";
    static constexpr const char* CLEAR_EPG_SEARCH = "INSERT INTO \"EpgSearch\"(\"EpgSearch\") VALUES('delete-all')";
    // One programme's title into the index (?1 its rowid in EpgModel).
    static constexpr const char* INSERT_EPG_SEARCH = "INSERT INTO \"EpgSearch\"(rowid, \"Title\") VALUES(?1, ?2)";
    // ?1 a full-text query, ?2 the earliest end, ?3 the most rows. Of a
    // word found in very many titles only the first 4000 rows are taken
    // (bounded time), then sorted by time.
    static constexpr const char* SEARCH_EPG =
        "SELECT " QUIB_EPG_COLUMNS
        " FROM \"EpgModel\" WHERE rowid IN (SELECT rowid FROM \"EpgSearch\" "
        "WHERE \"EpgSearch\" MATCH ?1 LIMIT 4000) AND \"End\" > ?2 ORDER BY \"Begin\" ASC, rowid ASC LIMIT ?3";
    static constexpr const char* SELECT_EPG_STATS =
        "SELECT count(*), min(\"Begin\"), max(\"End\"), max(\"End\" - \"Begin\") FROM \"EpgModel\"";

    static constexpr const char* SELECT_RSS_FEED =
        "SELECT \"Id\", \"FilePath\" FROM \"LongRssFeedModel\" ORDER BY \"Id\" ASC";

#undef QUIB_CHANNEL_COLUMNS
#undef QUIB_EPG_COLUMNS
};

}  // namespace com::fendo::quib::tv
