// The start-up choice of the drawing path.
#include <gtest/gtest.h>

#include "platform/RenderPath.h"

using namespace com::fendo::quib::tv;

namespace {

TEST(RenderPath, SoftwareRasterisersGetTheSoftwarePathAndOptionsOverride) {
    using C = RenderPath::Choice;
    // With empty args the platform and renderer decide. The offscreen row pairs a hardware
    // renderer with the software path, so the platform can outweigh the renderer. In the last two
    // rows the option reverses what the same platform and renderer get further up.
    struct Row {
        const char* platform;
        const char* renderer;
        QStringList args;
        C expected;
    };
    const Row rows[] = {
        {"xcb", "llvmpipe (LLVM 15.0.6, 256 bits)", {}, C::Software},
        {"xcb", "softpipe", {}, C::Software},
        {"wayland", "Mesa Software Rasterizer", {}, C::Software},
        {"xcb", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", {}, C::OpenGl},
        {"eglfs", "Mali-G52", {}, C::OpenGl},
        {"xcb", "", {}, C::Software},  // no OpenGL at all
        {"offscreen", "Mali-G52", {}, C::Software},
        {"xcb", "llvmpipe (LLVM 15.0.6, 256 bits)", {"app", "--render", "opengl"}, C::OpenGl},
        {"xcb", "Mali-G52", {"app", "--render", "software"}, C::Software},
    };
    for (const Row& row : rows) {
        QString why;
        EXPECT_EQ(
            RenderPath::Decide(QString::fromLatin1(row.platform), QString::fromLatin1(row.renderer), row.args, &why),
            row.expected)
            << row.platform << " / " << row.renderer << " / " << row.args.join(' ').toStdString();
        // A reason has to come back with each choice, whether it was detected or asked for by
        // option.
        EXPECT_FALSE(why.isEmpty());
    }
}

}  // namespace
