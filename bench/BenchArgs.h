// A benchmark's command line: options given as "--name value" and flags
// given as "--name", in any order; an option given twice counts once, the
// last one.
#pragma once

#include <QString>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <standin/Lineup.h>

namespace bench {

class Args {
public:
    Args(int argc, char** argv) : _argc(argc), _argv(argv) {}

    // The option's value, or `fallback` when it is not given; at least `min`.
    int Int(const char* name, int fallback, int min = INT_MIN) const {
        const char* value = Value(name);
        return value ? std::max(min, std::atoi(value)) : fallback;
    }
    QString Text(const char* name, const QString& fallback = {}) const {
        const char* value = Value(name);
        return value ? QString::fromLocal8Bit(value) : fallback;
    }
    bool Flag(const char* name) const {
        for (int i = 1; i < _argc; ++i)
            if (!std::strcmp(_argv[i], name)) return true;
        return false;
    }
    // --guide-style plain|realistic (another word: the other style than plain).
    quib_standin::GuideStyle GuideStyle(quib_standin::GuideStyle fallback) const {
        const char* value = Value("--guide-style");
        if (!value) return fallback;
        return std::strcmp(value, "plain") ? quib_standin::GuideStyle::Realistic : quib_standin::GuideStyle::Plain;
    }

private:
    const char* Value(const char* name) const {
        const char* found = nullptr;
        for (int i = 1; i + 1 < _argc; ++i)
            if (!std::strcmp(_argv[i], name)) found = _argv[++i];
        return found;
    }

    int _argc;
    char** _argv;
};

}  // namespace bench
