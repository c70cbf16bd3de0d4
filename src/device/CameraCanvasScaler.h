#pragma once
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

class UiCanvas;

// Scales a root UI layer so that the 1920 x 1080 layout fits the pixels it
// is drawn into (a camera's pixel rectangle when drawn through one).
// Match modes: 0 a geometric blend of matching the width (blend 0) and the
// height (blend 1); 1 expand (the whole layout stays visible); 2 shrink
// (the layout fills the output). It runs every frame and writes to the layer
// only what changed.
class CameraCanvasScaler : public Component {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(double matchWidthOrHeight READ MatchWidthOrHeight WRITE SetMatchWidthOrHeight)
    Q_PROPERTY(int cameraMatchMode READ CameraMatchMode WRITE SetCameraMatchMode)

public:
    enum MatchMode { MatchWidthOrHeightMode = 0, Expand = 1, Shrink = 2 };

    explicit CameraCanvasScaler(UiCanvas* canvas, QObject* parent = nullptr);

    double ReferencePixelsPerUnitValue() const { return m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnitValue(double value) { m_ReferencePixelsPerUnit = value; }
    QSizeF ReferenceResolution() const { return m_ReferenceResolution; }
    // Components below 0.00001 in magnitude become 0.00001 with their sign (0 counts as positive).
    void SetReferenceResolution(const QSizeF& value);
    int CameraMatchMode() const { return m_CameraMatchMode; }
    void SetCameraMatchMode(int mode) { m_CameraMatchMode = mode; }
    double MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(double value) { m_MatchWidthOrHeight = value; }
    double DynamicPixelsPerUnit() const { return m_DynamicPixelsPerUnit; }
    void SetDynamicPixelsPerUnit(double value) { m_DynamicPixelsPerUnit = value; }

    // The scale factor for an output of `output` pixels (the rules above).
    static double ScaleFor(const QSizeF& output, const QSizeF& reference, int mode, double matchWidthOrHeight);

    virtual void Handle();

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    virtual void HandleWorldCanvas();
    virtual void HandleScaleWithScreenSize();
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);

private:
    QSizeF m_ReferenceResolution{1920, 1080};
    int m_CameraMatchMode = MatchWidthOrHeightMode;
    double m_MatchWidthOrHeight = 0;
    double m_ReferencePixelsPerUnit = 100;
    double m_DynamicPixelsPerUnit = 1;
    float m_PrevScaleFactor = 1;
    float m_PrevReferencePixelsPerUnit = 100;
    QPointer<UiCanvas> m_Canvas;
};

}  // namespace com::fendo::quib::tv
