#include <gtest/gtest.h>

#include "storage/CachePath.h"

using namespace com::fendo::quib::tv;

namespace {

struct AddressCase {
    const char* server;
    const char* relative;
    const char* address;  // nullptr: refused
};

// The download address keeps the server's own path prefix as it is, whatever
// the relative path holds; a stray '%' used to make the parse re-encode the
// prefix ("/a%20b" became "/a%2520b").
TEST(CachePathTest, AddressKeepsTheServersPrefix) {
    const AddressCase cases[] = {
        {"https://media.example.net/a%20b/c", "/logos/1.png", "https://media.example.net/a%20b/c/logos/1.png"},
        {"https://media.example.net/a%20b/c", "/logos/a%20b.png", "https://media.example.net/a%20b/c/logos/a%20b.png"},
        {"https://media.example.net/a%20b/c", "/logos/100%.png", nullptr},
        {"https://media.example.net/a%20b/c", "%2,e%252e/x.png", nullptr},
        {"http://10.0.0.7:8080/img/", "12.png", "http://10.0.0.7:8080/img/12.png"},
        {"http://10.0.0.7:8080/img/", "50%off.png", "http://10.0.0.7:8080/img/50%25off.png"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " + " + c.relative);
        QString why;
        const auto url = CachePath::AddressOn(QUrl(QString::fromUtf8(c.server)), QString::fromUtf8(c.relative), &why);
        if (!c.address) {
            EXPECT_FALSE(url.has_value()) << url->toString().toStdString();
            EXPECT_FALSE(why.isEmpty());
        } else {
            ASSERT_TRUE(url.has_value()) << why.toStdString();
            EXPECT_EQ(QString::fromLatin1(url->toEncoded()).toStdString(), c.address);
        }
    }
}

}  // namespace
