// The settings store's file: written off the caller's thread, replaced as a
// whole, so that a process killed in the middle of writing leaves a file
// that still reads.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>

#include "platform/SettingsStore.h"

namespace com::fendo::quib::tv {
namespace {

// Carries the settings path to the child process. Without it WriterChild skips itself, so an
// ordinary run of the whole suite does not enter its endless loop.
constexpr const char* kChildEnv = "QUIB_SETTINGS_WRITER_FILE";

TEST(SettingsStore, ValuesReadAtOnceAndReachTheFileInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    {
        SettingsStore store(path);
        // Many writes of one key may be merged or written one by one. The test asks just that 200,
        // the last value, is what remains.
        for (int i = 1; i <= 200; ++i) store.SetInt(QStringLiteral("N"), i);
        store.SetString(QStringLiteral("GONE"), QStringLiteral("x"));
        // Set and then deleted while the writes may still be queued: if the two were applied in
        // the wrong order, the key would be back in the file.
        store.DeleteKey(QStringLiteral("GONE"));
        store.SetString(QStringLiteral("TEXT"), QStringLiteral("a,b"));
        EXPECT_EQ(store.GetInt(QStringLiteral("N")), 200) << "a read sees the last write before the file does";
        EXPECT_FALSE(store.HasKey(QStringLiteral("GONE")));
        store.WaitForWrites();
        QSettings file(path, QSettings::IniFormat);
        EXPECT_EQ(file.value(QStringLiteral("N")).toInt(), 200) << "the last of many writes wins";
        EXPECT_FALSE(file.contains(QStringLiteral("GONE")));
        // No WaitForWrites follows, so the destructor at the end of this block has to write the
        // value out.
        store.SetInt(QStringLiteral("LAST"), 7);  // still on its way when the store closes
    }
    SettingsStore again(path);
    EXPECT_EQ(again.GetInt(QStringLiteral("N")), 200);
    EXPECT_EQ(again.GetString(QStringLiteral("TEXT")), "a,b");
    EXPECT_EQ(again.GetInt(QStringLiteral("LAST")), 7) << "closing the store writes what was queued";
}

// The store writes the file itself: whatever it writes, QSettings (which
// reads it at the next start, and which older versions wrote) reads back.
TEST(SettingsStore, FileReadsBackThroughQSettings) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    // Each text strains a different part of the INI format: surrounding spaces, list and comment
    // separators, quotes and backslashes, control characters, the @ prefix QSettings uses for
    // typed values, text outside Latin-1, and strings that look like a bool or a number.
    const QString texts[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral(" padded "),
        QStringLiteral("a,b;c=d"),
        QStringLiteral("quote\" back\\slash"),
        QStringLiteral("line\nbreak\ttab\rreturn"),
        QStringLiteral("@ByteArray(x)"),
        QStringLiteral("@"),
        QStringLiteral("http://host:8080/a?b=c&d=%20"),
        QStringLiteral("Fran\u00e7ais \u65e5\u672c \U0001F600"),
        QString(QChar(1)) + QStringLiteral("1f"),  // a control character followed by hex digits
        QStringLiteral("true"),
        QStringLiteral("12"),
    };
    {
        // The inner block destroys the store, so the file is complete before QSettings opens it
        // below.
        SettingsStore store(path);
        int i = 0;
        for (const QString& text : texts) store.SetString(QStringLiteral("T%1").arg(i++), text);
        // The smallest int, written as a subtraction because 2147483648 alone does not fit an int
        // and the minus sign is applied afterwards.
        store.SetInt(QStringLiteral("INT"), -2147483647 - 1);
        store.SetBool(QStringLiteral("FLAG"), true);
        // QSettings takes the slash as a section separator and must escape the spaces and the
        // percent sign, so these two keys test names as the texts above test values.
        store.SetString(QStringLiteral("odd key/with section"), QStringLiteral("v"));
        store.SetString(QStringLiteral("sp ace%"), QStringLiteral("w"));
    }
    QSettings file(path, QSettings::IniFormat);
    ASSERT_EQ(file.status(), QSettings::NoError);
    int i = 0;
    for (const QString& text : texts) {
        const QString key = QStringLiteral("T%1").arg(i++);
        EXPECT_EQ(file.value(key).toString(), text) << key.toStdString();
    }
    EXPECT_EQ(file.value(QStringLiteral("INT")).toInt(), -2147483647 - 1);
    EXPECT_TRUE(file.value(QStringLiteral("FLAG")).toBool());
    EXPECT_EQ(file.value(QStringLiteral("odd key/with section")).toString(), "v");
    EXPECT_EQ(file.value(QStringLiteral("sp ace%")).toString(), "w");
    SettingsStore again(path);
    EXPECT_EQ(again.GetInt(QStringLiteral("INT")), -2147483647 - 1);
    // T4 is the text with a quote and a backslash, read back here by the store's own reader.
    EXPECT_EQ(again.GetString(QStringLiteral("T4")), texts[4]);
}

// Not a test of its own: the child process that the kill test starts. It
// writes without pause until it is killed.
TEST(SettingsStore, WriterChild) {
    const QString path = qEnvironmentVariable(kChildEnv);
    if (path.isEmpty()) GTEST_SKIP() << "runs only as the kill test's child";
    SettingsStore store(path);
    store.SetString(QStringLiteral("KEEP"), QStringLiteral("kept"));
    // KEEP is in the file before "ready" is printed, so the parent may demand it whenever the kill
    // lands.
    store.WaitForWrites();
    std::printf("ready\n");
    // Output to a pipe is buffered in full, so without the flush the parent would wait for a line
    // that stays in this process.
    std::fflush(stdout);
    // Makes the file several thousand bytes long, which gives a kill more chance to land in the
    // middle of a write.
    const QString bulk(4000, QLatin1Char('b'));
    for (int i = 1;; ++i) {
        store.SetInt(QStringLiteral("COUNTER"), i);
        store.SetString(QStringLiteral("BULK"), bulk + QString::number(i));
        // Lets the writer catch up after each 50 rounds, so the loop does not run far ahead of the
        // file.
        if (i % 50 == 0) store.WaitForWrites();
    }
}

TEST(SettingsStore, KilledWhileWritingLeavesAReadableFile) {
    QTemporaryDir dir;
    // All six rounds share this path, so each new child also has to start from the file its killed
    // predecessor left.
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    int lastCounter = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildEnv), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SettingsStore.WriterChild")});
        ASSERT_TRUE(child.waitForStarted(5000));
        QByteArray output;
        while (!output.contains("ready\n") && child.waitForReadyRead(10000)) output += child.readAllStandardOutput();
        ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();
        // Gives pauses of 20, 57, 94, 131, 168 and 205 ms.
        QThread::msleep(20 + 37 * round);  // a different moment of the write in each round
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(5000));

        QSettings file(path, QSettings::IniFormat);
        ASSERT_EQ(file.status(), QSettings::NoError);
        EXPECT_EQ(file.value(QStringLiteral("KEEP")).toString(), "kept") << "a value written earlier survives";
        const int counter = file.value(QStringLiteral("COUNTER")).toInt();
        EXPECT_GT(counter, 0) << "the writes before the kill reached the file";
        // BULK is set after COUNTER, so a kill between the two in the first round can leave a
        // sound file without it.
        if (file.contains(QStringLiteral("BULK"))) {
            EXPECT_TRUE(file.value(QStringLiteral("BULK")).toString().startsWith(QString(4000, QLatin1Char('b'))))
                << "no half-written value";
        }
        lastCounter = counter;
    }
    EXPECT_GT(lastCounter, 0);
}

}  // namespace
}  // namespace com::fendo::quib::tv
