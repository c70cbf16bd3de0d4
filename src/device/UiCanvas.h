#pragma once
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

// A root UI layer as the scaler sees it: where it is drawn (the pixels of its
// output: the window, a display, or a camera's pixel rectangle) and the scale
// factor its view applies to the 1920 x 1080 layout.
class UiCanvas : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QSizeF outputSize READ OutputSize WRITE SetOutputSize NOTIFY outputSizeChanged)
    Q_PROPERTY(double scaleFactor READ ScaleFactor NOTIFY scaleFactorChanged)
    Q_PROPERTY(double referencePixelsPerUnit READ ReferencePixelsPerUnit NOTIFY referencePixelsPerUnitChanged)

public:
    enum class RenderMode { ScreenSpace, Camera, World };

    explicit UiCanvas(QObject* parent = nullptr);

    bool IsRootCanvas() const { return _isRoot; }
    void SetRootCanvas(bool value) { _isRoot = value; }
    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode) { _renderMode = mode; }

    // The screen (window) size the layer is drawn on.
    QSizeF OutputSize() const { return _outputSize; }
    void SetOutputSize(const QSizeF& size);
    // A camera's pixel rectangle, when the layer is drawn through one.
    bool HasCamera() const { return _hasCamera; }
    QRectF CameraPixelRect() const { return _cameraRect; }
    void SetCamera(const QRectF& pixelRect);
    void ClearCamera() { _hasCamera = false; }
    // A target display other than the first: its rendering size.
    int TargetDisplay() const { return _targetDisplay; }
    void SetTargetDisplay(int index, const QSizeF& renderingSize, int displayCount);
    QSizeF TargetDisplaySize() const { return _targetDisplaySize; }
    int DisplayCount() const { return _displayCount; }

    double ScaleFactor() const { return _scaleFactor; }
    double ReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetScaleFactor(double value);
    void SetReferencePixelsPerUnit(double value);
    // How often a value was written (the scaler writes only changes).
    int WriteCount() const { return _writes; }

Q_SIGNALS:
    void outputSizeChanged();
    void scaleFactorChanged();
    void referencePixelsPerUnitChanged();

private:
    bool _isRoot = true;
    RenderMode _renderMode = RenderMode::ScreenSpace;
    QSizeF _outputSize{1920, 1080};
    bool _hasCamera = false;
    QRectF _cameraRect;
    int _targetDisplay = 0;
    QSizeF _targetDisplaySize;
    int _displayCount = 1;
    double _scaleFactor = 1.0;
    double _referencePixelsPerUnit = 100.0;
    int _writes = 0;
};

}  // namespace com::fendo::quib::tv
