#pragma once
#include <QLoggingCategory>
#include <QString>

namespace com::fendo::quib::tv {

// Tags that diagnostic lines carry.
struct DTag {
    static constexpr const char* INPUT = "Input";
    static constexpr const char* NETWORK = "Network";
};

// Tagged logging on Qt logging categories ("quib.<tag>"). Warnings and errors
// always reach the platform log; informational, detail and request lines are
// compiled out of release builds.
class Log {
public:
    static const QLoggingCategory& Category(const char* tag);

    static void Warning(const char* tag, const QString& message);
    static void Error(const char* tag, const QString& message);
    static void Warning(const QString& message) { Warning("App", message); }
    static void Error(const QString& message) { Error("App", message); }

#ifdef QUIB_RELEASE_LOG
    static void Info(const char*, const QString&) {}
    static void Detail(const char*, const QString&) {}
    static void Request(const char*, const QString&) {}
    static constexpr bool kVerbose = false;
#else
    static void Info(const char* tag, const QString& message);
    static void Detail(const char* tag, const QString& message);
    static void Request(const char* tag, const QString& message);
    static constexpr bool kVerbose = true;
#endif
    static void Info(const QString& message) { Info("App", message); }

    // Replaces passwords, tokens, keys and user info in an address (or any
    // text holding addresses) with "***". Every line that prints an address
    // goes through this.
    static QString MaskSecrets(const QString& text);
};

}  // namespace com::fendo::quib::tv
