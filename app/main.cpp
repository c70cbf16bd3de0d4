#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <clocale>

#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "engine/FrameLoop.h"
#include "screens/ViewRegistry.h"

Q_IMPORT_QML_PLUGIN(QuibPlugin)

using namespace com::fendo::quib::tv;

int main(int argc, char* argv[]) {
    QGuiApplication::setOrganizationName(QStringLiteral("fendo"));
    QGuiApplication::setApplicationName(QStringLiteral("quib-tv"));
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // Video draws through OpenGL on the scene graph; without a window system
    // (offscreen) the scene graph and the video draw in software.
    if (QGuiApplication::platformName() != QLatin1String("offscreen") && qgetenv("QUIB_VIDEO_RENDER") != "software")
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    const QStringList args = app.arguments();
    AppPaths::Init(args);
    BuildSettings::Init(args);

    QQmlApplicationEngine engine;
    RegisterViewTypes(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quib/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    FrameLoop::Instance().Run(60);
    return app.exec();
}
