#pragma once
// Shared bits of the fuzz targets: a stop that the fuzzer reports as a crash
// (with the message), and the bytes as Qt types.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond, what)                                                                            \
    do {                                                                                                  \
        if (!(cond)) {                                                                                    \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d): %s\n", #cond, __FILE__, __LINE__, what); \
            std::abort();                                                                                 \
        }                                                                                                 \
    } while (0)

inline QByteArray FuzzBytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString FuzzText(const uint8_t* data, size_t size) { return QString::fromUtf8(FuzzBytes(data, size)); }
