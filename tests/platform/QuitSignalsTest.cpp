// Termination requests from outside (SIGTERM, SIGINT, SIGHUP) become the
// app's own quit, run on the main thread and never inside the signal
// handler. The whole app's answer to SIGTERM is in tests/e2e/AppQuitTest.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <csignal>
#include <utility>
#include <vector>

#include "TestEnv.h"
#include "platform/QuitSignals.h"

namespace com::fendo::quib::tv {
namespace {

void (*HandlerOf(int signal))(int) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

TEST(QuitSignals, EachSignalQuitsOnceOnTheMainThreadAndASecondOneIsTheDefault) {
    std::vector<std::pair<int, bool>> quits;  // signal, on the main thread
    ASSERT_TRUE(QuitSignals::Install(
        [&](int signal) { quits.emplace_back(signal, QThread::currentThread() == qApp->thread()); }));
    for (const int signal : QuitSignals::Signals()) {
        SCOPED_TRACE(signal);
        const size_t before = quits.size();
        EXPECT_NE(HandlerOf(signal), SIG_DFL);
        std::raise(signal);
        EXPECT_EQ(quits.size(), before) << "nothing runs inside the handler";
        ASSERT_TRUE(test::WaitUntil([&] { return quits.size() == before + 1; }));
        EXPECT_EQ(quits.back(), std::make_pair(signal, true));
        EXPECT_EQ(HandlerOf(signal), SIG_DFL) << "a second request ends the process";
    }
    QuitSignals::Uninstall();
}

TEST(QuitSignals, ASignalIgnoredByTheStarterStaysIgnored) {
    std::signal(SIGHUP, SIG_IGN);  // as under nohup
    ASSERT_TRUE(QuitSignals::Install([](int) {}));
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_NE(HandlerOf(SIGTERM), SIG_DFL);
    QuitSignals::Uninstall();
    EXPECT_EQ(HandlerOf(SIGTERM), SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

}  // namespace
}  // namespace com::fendo::quib::tv
