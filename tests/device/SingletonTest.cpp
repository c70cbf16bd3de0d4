/*
 * Checks two lookup rules: a Singleton answers only while exactly one object of its type lives,
 * and a PersistentSingleton stops answering once its object has been destroyed. The tests create
 * and delete objects in a set order and count the log messages after each access. Destroying a
 * persistent object leaves a mark for the whole process, so those tests end by clearing it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestEnv.h"
#include "device/AppManager.h"
#include "device/PersistentSingleton.h"
#include "device/Singleton.h"

namespace com::fendo::quib::tv::device_test {

// The namespace has a name because the expected messages contain the full class name.
struct TestNavigation : Singleton<TestNavigation> {};
struct TestService : PersistentSingleton<TestService> {};

const QString kMoreThanOne =
    QStringLiteral("com::fendo::quib::tv::device_test::TestNavigation: There is more than 1 instance in the scene.");
const QString kNone =
    QStringLiteral("com::fendo::quib::tv::device_test::TestNavigation: Instance doesn't exist in the scene.");

TEST(SingletonTest, AnswersOnlyWhenExactlyOneObjectLives) {
    test::LogCapture log;
    EXPECT_EQ(TestNavigation::Instance(), nullptr);
    EXPECT_EQ(log.Count(kNone), 1);

    auto first = std::make_unique<TestNavigation>();
    auto second = std::make_unique<TestNavigation>();
    // While two objects live, each access logs its message again; it is not reported just once.
    for (int access = 1; access <= 3; ++access) {
        EXPECT_EQ(TestNavigation::Instance(), nullptr);
        EXPECT_EQ(log.Count(kMoreThanOne), access);
    }

    second.reset();
    EXPECT_EQ(TestNavigation::Instance(), first.get());
    EXPECT_EQ(TestNavigation::Instance(), first.get());
    EXPECT_EQ(log.Count(kMoreThanOne), 3);

    // A group switch replaces the object: the next access finds the new one.
    first.reset();
    auto next = std::make_unique<TestNavigation>();
    EXPECT_EQ(TestNavigation::Instance(), next.get());
    // One message for no object and three for two objects make four, so the successful lookups
    // logged nothing critical.
    EXPECT_EQ(log.Lines().filter(QStringLiteral("critical")).size(), 4);
}

TEST(SingletonTest, PersistentOneAnswersNothingOnceDestroyed) {
    test::LogCapture log;
    auto service = std::make_unique<TestService>();
    EXPECT_EQ(TestService::Instance(), service.get());
    service.reset();

    const QString destroyed = QStringLiteral(
        "com::fendo::quib::tv::device_test::TestService: Already destroyed on application quit. Won't create again - "
        "returning null.");
    auto late = std::make_unique<TestService>();  // not searched for any more
    for (int access = 1; access <= 2; ++access) {
        EXPECT_EQ(TestService::Instance(), nullptr);
        EXPECT_EQ(log.Count(destroyed), access);
    }
    // Has to go before the mark is cleared, since destroying such an object is what sets it.
    late.reset();
    TestService::ResetQuittingForTests();
}

TEST(SingletonTest, AppManagerIsPersistentAndNamedByItsQualifiedClass) {
    test::LogCapture log;
    {
        AppManager manager;
        EXPECT_EQ(AppManager::Instance(), &manager);
    }
    EXPECT_EQ(AppManager::Instance(), nullptr);
    EXPECT_EQ(log.Count(QStringLiteral("com::fendo::quib::tv::AppManager: Already destroyed on application quit.")), 1);
    AppManager::ResetQuittingForTests();
}

}  // namespace com::fendo::quib::tv::device_test
