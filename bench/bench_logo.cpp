// Cached logos on the main thread: the logo path the footer and the channel
// list use (ImageLoader::LoadLogo into a PictureElement, served by the
// picture provider and shown by the views' LogoTile at the row's, the
// footer's and the tuning screen's sizes) with logos at the cache's bounds
// (4096 x 4096, PNG and JPEG), against the same path with tiny logos in the
// same run. Each logo is one refresh as the footer does it: the old picture
// cleared, the new one loaded from the cache, and frames rendered until all
// three tiles show it and a few frames after. Every piece of main-thread work
// of a refresh is timed on its own: the load call, each turn of the event
// loop (decode results arriving, bindings, the picture's hand-over to the
// scene) and each rendered frame (the window is small, so a frame costs what
// its logos cost).
//
//     BUILD_DIR=build/main JOBS=4 scripts/build --target bench_logo && build/main/bench/bench_logo
//
// Options: --logos N (40 of each kind). Software scene graph on the offscreen
// platform with the basic render loop, as the app runs on a machine without a
// GPU: rendering happens on the main thread and counts.
// Ends with:
//     result: logo main_max=<ms> main_p99=<ms> shown_ms=<ms> base_main_max=<ms> base_main_p99=<ms>
//     frame_p50=<ms> base_frame_p50=<ms> logos=<n>
#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <standin/Png.h>
#include <string>
#include <vector>

#include "engine/AppPaths.h"
#include "shell/ViewRegistry.h"
#include "storage/AppPrefs.h"
#include "storage/ImageLoader.h"
#include "storage/PictureElement.h"

using namespace com::fendo::quib::tv;

namespace {

// CPU time of the calling thread (ms): the main thread's own work, without
// the time the machine gave to others meanwhile.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// A JPEG with detail everywhere (gradients, rings, a label).
QByteArray MakeJpeg(int size, int seed) {
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x)
            line[x] = qRgba((x * 255 / size + seed * 37) & 255, (y * 255 / size + seed * 11) & 255,
                            ((x / 64 + y / 64) * 16 + seed) & 255, 255);
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, size / 64.0));
    for (int r = size / 16; r < size / 2; r += size / 16) p.drawEllipse(QPoint(size / 2, size / 2), r, r);
    QFont font;
    font.setPixelSize(size / 4);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(seed));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

const char* kScene = R"(
import QtQuick

Window {
    width: 720; height: 240; visible: true; color: "black"
    property int phase: 0
    // What changes every frame under the logos (the video under the footer).
    Rectangle { anchors.fill: parent; color: phase % 2 ? "#101418" : "#12161a" }
    Row {
        x: 16; y: 16; spacing: 16
        LogoTile { objectName: "row"; width: Theme.channelRowLogoWidth; height: Theme.channelRowLogoHeight
                   initials: "QB"; source: logoElement.hasImage ? logoElement.source : "" }
        LogoTile { objectName: "footer"; width: Theme.playerLogoWidth; height: Theme.playerLogoHeight
                   initials: "QB"; source: logoElement.hasImage ? logoElement.source : "" }
        LogoTile { objectName: "tuning"; width: Theme.playerLogoWidth * 2; height: Theme.playerLogoHeight * 2
                   initials: "QB"; source: logoElement.hasImage ? logoElement.source : "" }
    }
}
)";

struct Refresh {
    std::vector<double> slicesMs;  // every piece of main-thread work (wall clock)
    std::vector<double> cpuMs;     // the same pieces in main-thread CPU time
    double shownMs = 0;            // load call to the first frame showing the logo in every tile
    double maxMs = 0, cpuMaxMs = 0;
};

class Bench {
public:
    Bench(QQuickWindow* window, PictureElement* element) : _window(window), _element(element) {
        QObject::connect(window, &QQuickWindow::frameSwapped, [this] { ++_swaps; });
        for (const char* name : {"row", "footer", "tuning"})
            if (auto* tile = window->findChild<QQuickItem*>(QLatin1String(name)))
                for (QQuickItem* child : tile->childItems())
                    if (child->property("status").isValid() && child->property("fillMode").isValid())
                        _images.push_back(child);
    }
    size_t ImageCount() const { return _images.size(); }

    // One turn as the app's frame does it: the event loop's queued work
    // (decode results, bindings, the provider's answers), then a frame
    // rendered now, as for a view that changes every frame (the player's
    // progress does). Both pieces are timed on their own.
    void Turn(std::vector<double>* slices, std::vector<double>* cpu = nullptr) {
        QElapsedTimer t;
        t.start();
        const double c0 = ThreadCpuMs();
        QCoreApplication::processEvents();
        const double events = t.nsecsElapsed() / 1e6;
        const double c1 = ThreadCpuMs();
        _window->setProperty("phase", ++_phase);
        QElapsedTimer f;
        f.start();
        QEvent frame(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(_window, &frame);
        const double render = f.nsecsElapsed() / 1e6;
        const double c2 = ThreadCpuMs();
        if (cpu) {
            cpu->push_back(c1 - c0);
            cpu->push_back(c2 - c1);
        }
        if (slices) {
            slices->push_back(events);
            slices->push_back(render);
            if (qEnvironmentVariableIsSet("BENCH_TRACE") && std::max(events, render) > 2)
                std::fprintf(stderr,
                             "  piece over 2 ms: events %.2f ms (CPU %.2f), frame %.2f ms (CPU %.2f) (turn %zu, %s)\n",
                             events, c1 - c0, render, c2 - c1, slices->size() / 2, qPrintable(_current));
        }
        _lastFrameMs = render;
    }
    double LastFrameMs() const { return _lastFrameMs; }

    Refresh Run(const QString& logoPath) {
        Refresh r;
        _current = logoPath;
        QElapsedTimer whole;
        whole.start();
        QElapsedTimer t;
        t.start();
        const double c0 = ThreadCpuMs();
        _element->Clear();
        ImageLoader::LoadLogo(logoPath, _element);
        r.slicesMs.push_back(t.nsecsElapsed() / 1e6);
        r.cpuMs.push_back(ThreadCpuMs() - c0);
        if (qEnvironmentVariableIsSet("BENCH_TRACE") && r.slicesMs.back() > 2)
            std::fprintf(stderr, "  piece over 2 ms: load call %.2f ms\n", r.slicesMs.back());
        int after = -1;
        for (int turn = 0; turn < 4000 && after < 5; ++turn) {
            const int swapsBefore = _swaps;
            Turn(&r.slicesMs, &r.cpuMs);
            if (after >= 0) {
                ++after;
            } else if (AllShown() && _swaps > swapsBefore) {
                r.shownMs = whole.nsecsElapsed() / 1e6;
                after = 0;
            }
            if (after < 0 && !_element->HasImage() && ImageLoader::PendingDecodes() > 0) QThread::usleep(200);
        }
        if (after < 0) std::fprintf(stderr, "logo %s never showed\n", qPrintable(logoPath));
        r.maxMs = *std::max_element(r.slicesMs.begin(), r.slicesMs.end());
        r.cpuMaxMs = *std::max_element(r.cpuMs.begin(), r.cpuMs.end());
        return r;
    }

private:
    bool AllShown() const {
        for (QQuickItem* image : _images)
            if (image->property("status").toInt() != 1 /* Image.Ready */) return false;
        return true;
    }
    QQuickWindow* _window;
    PictureElement* _element;
    std::vector<QQuickItem*> _images;
    int _swaps = 0;
    double _lastFrameMs = 0;
    int _phase = 0;
    QString _current;
};

}  // namespace

int main(int argc, char** argv) {
    int logos = 40;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--logos")) logos = std::max(1, std::atoi(argv[++i]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QSG_RENDER_LOOP", "basic");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    AppPaths::SetRoot(home.path());
    AppPrefs::SetMediaServer(QStringLiteral("http://127.0.0.1:9/media"));  // never asked: every logo is cached

    // Large logos at the bounds (two of each format, used in turn) and tiny ones, at paths of their own.
    QElapsedTimer made;
    made.start();
    std::vector<QByteArray> large;
    for (int i = 0; i < 4; ++i) {
        // PNG: a tile with a frame and a number (Qt's PNG writer here stores without compression).
        large.push_back(i % 2 ? MakeJpeg(4096, i)
                              : QByteArray::fromStdString(quib_standin::MakeTilePng(
                                    4096, 4096, quib_standin::ColourFor(uint32_t(i)), {255, 255, 255, 255},
                                    {255, 255, 255, 255}, std::to_string(i))));
        if (large.back().size() > ImageLoader::MAX_PICTURE_BYTES) {
            std::fprintf(stderr, "logo %d is %lld bytes, over the cache's bound\n", i, qint64(large.back().size()));
            return 1;
        }
    }
    const QByteArray tiny = QByteArray::fromStdString(
        quib_standin::MakeTilePng(48, 27, quib_standin::ColourFor(7), {255, 255, 255, 255}, {255, 255, 255, 255}, "7"));
    std::vector<QString> largePaths, tinyPaths;
    for (int i = 0; i < logos; ++i) {
        largePaths.push_back(QStringLiteral("/logos/large%1.%2").arg(i).arg(i % 2 ? "jpg" : "png"));
        tinyPaths.push_back(QStringLiteral("/logos/tiny%1.png").arg(i));
        if (!ImageLoader::SaveLogoToFile(largePaths.back(), large[size_t(i) % large.size()]) ||
            !ImageLoader::SaveLogoToFile(tinyPaths.back(), tiny))
            return 1;
    }
    std::printf("cache: %d large logos of 4096 x 4096 (PNG %.1f MB, JPEG %.1f MB), %d tiny ones; made in %.1f s\n",
                logos, large[0].size() / 1048576.0, large[1].size() / 1048576.0, logos, made.elapsed() / 1000.0);

    PictureElement element;  // outlives the scene that binds to it
    QQmlApplicationEngine engine;
    RegisterViewTypes(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("logoElement"), &element);
    // Beside the views, so LogoTile and Theme resolve as they do for them.
    engine.loadData(kScene, QUrl(QStringLiteral("qrc:/qt/qml/Quib/BenchLogoScene.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    Bench bench(window, &element);
    if (bench.ImageCount() != 3) {
        std::fprintf(stderr, "found %zu logo images in the scene\n", bench.ImageCount());
        return 1;
    }
    for (int i = 0; i < 30; ++i) bench.Turn(nullptr);
    // Warm-up: the decoder threads, the provider, the image plug-ins.
    bench.Run(tinyPaths[0]);
    bench.Run(largePaths[0]);

    std::vector<double> idle;
    for (int i = 0; i < 100; ++i) {
        bench.Turn(nullptr);
        idle.push_back(bench.LastFrameMs());
    }

    // Interleaved, so both kinds see the same machine.
    std::vector<double> largeSlices, tinySlices, largeMax, tinyMax, largeShown, tinyShown, largeFrames, tinyFrames;
    std::vector<double> largeCpuMax, tinyCpuMax;
    for (int i = 0; i < logos; ++i) {
        const Refresh l = bench.Run(largePaths[size_t(i)]);
        largeSlices.insert(largeSlices.end(), l.slicesMs.begin(), l.slicesMs.end());
        largeMax.push_back(l.maxMs);
        largeCpuMax.push_back(l.cpuMaxMs);
        largeShown.push_back(l.shownMs);
        for (int f = 0; f < 10; ++f) {
            bench.Turn(nullptr);
            largeFrames.push_back(bench.LastFrameMs());
        }
        const Refresh s = bench.Run(tinyPaths[size_t(i)]);
        tinySlices.insert(tinySlices.end(), s.slicesMs.begin(), s.slicesMs.end());
        tinyMax.push_back(s.maxMs);
        tinyCpuMax.push_back(s.cpuMaxMs);
        tinyShown.push_back(s.shownMs);
        for (int f = 0; f < 10; ++f) {
            bench.Turn(nullptr);
            tinyFrames.push_back(bench.LastFrameMs());
        }
    }
    std::printf("idle frame (nothing changes, with the initials shown): p50 %.3f ms, p99 %.3f ms\n",
                Percentile(idle, 0.5), Percentile(idle, 0.99));
    std::printf(
        "large: longest main-thread piece per logo p50 %.3f ms, max %.3f ms; all pieces p99 %.3f ms; shown after "
        "p50 %.1f ms; frames while shown p50 %.3f ms, p99 %.3f ms\n",
        Percentile(largeMax, 0.5), Percentile(largeMax, 1.0), Percentile(largeSlices, 0.99),
        Percentile(largeShown, 0.5), Percentile(largeFrames, 0.5), Percentile(largeFrames, 0.99));
    std::printf(
        "tiny (baseline): longest main-thread piece per logo p50 %.3f ms, max %.3f ms; all pieces p99 %.3f ms; "
        "shown after p50 %.1f ms; frames while shown p50 %.3f ms, p99 %.3f ms\n",
        Percentile(tinyMax, 0.5), Percentile(tinyMax, 1.0), Percentile(tinySlices, 0.99), Percentile(tinyShown, 0.5),
        Percentile(tinyFrames, 0.5), Percentile(tinyFrames, 0.99));
    std::printf(
        "main-thread CPU time of the longest piece per logo: large p50 %.3f ms, max %.3f ms; tiny p50 %.3f ms, max "
        "%.3f ms\n",
        Percentile(largeCpuMax, 0.5), Percentile(largeCpuMax, 1.0), Percentile(tinyCpuMax, 0.5),
        Percentile(tinyCpuMax, 1.0));
    std::printf("target: no main-thread piece over 2 ms per logo\n");
    std::printf(
        "result: logo main_max=%.2f main_p99=%.2f main_cpu_max=%.2f shown_ms=%.1f base_main_max=%.2f "
        "base_main_p99=%.2f base_cpu_max=%.2f frame_p50=%.2f base_frame_p50=%.2f logos=%d\n",
        Percentile(largeMax, 1.0), Percentile(largeSlices, 0.99), Percentile(largeCpuMax, 1.0),
        Percentile(largeShown, 0.5), Percentile(tinyMax, 1.0), Percentile(tinySlices, 0.99),
        Percentile(tinyCpuMax, 1.0), Percentile(largeFrames, 0.5), Percentile(tinyFrames, 0.5), logos);
    return 0;
}
