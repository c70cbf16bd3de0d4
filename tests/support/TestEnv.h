#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/Clock.h"
#include "engine/FrameLoop.h"

namespace com::fendo::quib::tv::test {

// Processes Qt events until `done` is true or `timeoutMs` passes (for real
// network and decoder work). Returns whether `done` became true.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// This process's resident memory now and its peak since the last
// ResetPeakResident() (MB, from /proc/self/status).
double ResidentMb();
double PeakResidentMb();
void ResetPeakResident();

// Installs a ManualClock on the frame loop for the lifetime of the object.
class ManualTime {
public:
    ManualTime();
    ~ManualTime();
    ManualClock& Clock() { return *_clock; }
    // Advances time frame by frame (60 fps by default), processing Qt events each frame.
    void Run(double seconds, double frame = 1.0 / 60.0);
    void Frame(double frame = 1.0 / 60.0) { Run(frame, frame); }

private:
    std::shared_ptr<ManualClock> _clock;
};

// Collects log lines (category, level, text) while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList Lines() const;
    bool Contains(const QString& text) const;
    int Count(const QString& text) const;
    void Clear();

private:
    static void Handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg);
};

}  // namespace com::fendo::quib::tv::test
