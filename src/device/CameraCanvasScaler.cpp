/*
 * Computes a scale factor and a pixels-per-unit value for a root canvas and pushes them to it.
 * Handle() runs on enabling and on each update, picks the world or the screen path by render mode,
 * and both paths end in the two private-state setters, which drop unchanged values. Disabling puts
 * the starting values back.
 */
#include "device/CameraCanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "device/UiCanvas.h"

namespace com::fendo::quib::tv {

namespace {
double AtLeastTiny(double v) {
    // Keeps the reference size away from zero, because ScaleFor() divides by it.
    constexpr double kTiny = 0.00001;
    if (std::fabs(v) >= kTiny) return v;
    return v < 0 ? -kTiny : kTiny;
}
}  // namespace

CameraCanvasScaler::CameraCanvasScaler(UiCanvas* canvas, QObject* parent) : Component(parent), m_Canvas(canvas) {}

void CameraCanvasScaler::SetReferenceResolution(const QSizeF& value) {
    m_ReferenceResolution = QSizeF(AtLeastTiny(value.width()), AtLeastTiny(value.height()));
}

double CameraCanvasScaler::ScaleFor(const QSizeF& output, const QSizeF& reference, int mode,
                                    double matchWidthOrHeight) {
    const double rw = output.width() / reference.width();
    const double rh = output.height() / reference.height();
    switch (mode) {
        case MatchWidthOrHeightMode: {
            // Blending the logarithms makes opposite ratios cancel out. With a 3840 x 1080 output
            // and a 1920 x 1080 reference, rw is 2 and rh is 1; a blend of 0.5 gives 2^(1 + (0 -
            // 1) * 0.5), about 1.41, where a plain average would give 1.5.
            const double a = std::log2(rw);
            const double b = std::log2(rh);
            const double t = std::clamp(matchWidthOrHeight, 0.0, 1.0);
            return std::pow(2.0, a + (b - a) * t);
        }
        case Expand:
            return std::min(rw, rh);
        case Shrink:
            return std::max(rw, rh);
        default:
            // An unknown mode yields a scale of 0, which the caller hands to the canvas as it is.
            return 0.0;
    }
}

void CameraCanvasScaler::OnEnable() { Handle(); }

void CameraCanvasScaler::Update() { Handle(); }

void CameraCanvasScaler::OnDisable() {
    // These equal the initial m_Prev values, so disabling a scaler that never changed anything
    // writes nothing.
    SetScaleFactor(1);
    SetReferencePixelsPerUnit(100);
}

void CameraCanvasScaler::Handle() {
    if (!m_Canvas || !m_Canvas->IsRootCanvas()) return;
    if (m_Canvas->GetRenderMode() == UiCanvas::RenderMode::World) {
        HandleWorldCanvas();
    } else {
        HandleScaleWithScreenSize();
    }
}

void CameraCanvasScaler::HandleWorldCanvas() {
    SetScaleFactor(static_cast<float>(m_DynamicPixelsPerUnit));
    SetReferencePixelsPerUnit(static_cast<float>(m_ReferencePixelsPerUnit));
}

void CameraCanvasScaler::HandleScaleWithScreenSize() {
    QSizeF output = m_Canvas->OutputSize();
    // The camera rectangle takes precedence over the display size. Display 0 and indexes outside
    // the display count keep OutputSize().
    if (m_Canvas->GetRenderMode() == UiCanvas::RenderMode::Camera && m_Canvas->HasCamera()) {
        output = m_Canvas->CameraPixelRect().size();
    } else if (m_Canvas->TargetDisplay() > 0 && m_Canvas->TargetDisplay() < m_Canvas->DisplayCount()) {
        output = m_Canvas->TargetDisplaySize();
    }
    const double s = ScaleFor(output, m_ReferenceResolution, m_CameraMatchMode, m_MatchWidthOrHeight);
    SetScaleFactor(static_cast<float>(s));
    SetReferencePixelsPerUnit(static_cast<float>(m_ReferencePixelsPerUnit));
}

void CameraCanvasScaler::SetScaleFactor(float value) {
    // Compares with the last value sent, not with the canvas's current one, so a scale set on the
    // canvas by other code stays until the computed value changes.
    if (value == m_PrevScaleFactor) return;
    if (m_Canvas) m_Canvas->SetScaleFactor(value);
    m_PrevScaleFactor = value;
}

void CameraCanvasScaler::SetReferencePixelsPerUnit(float value) {
    if (value == m_PrevReferencePixelsPerUnit) return;
    if (m_Canvas) m_Canvas->SetReferencePixelsPerUnit(value);
    m_PrevReferencePixelsPerUnit = value;
}

}  // namespace com::fendo::quib::tv
