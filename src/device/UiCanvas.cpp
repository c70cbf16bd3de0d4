/*
 * Holds the drawing surface and scale values of a UI layer for others to read. The output size and
 * the two scale values announce a change by signal. The camera and target display setters store
 * silently, so readers have to query them again.
 */
#include "device/UiCanvas.h"

namespace com::fendo::quib::tv {

UiCanvas::UiCanvas(QObject* parent) : QObject(parent) {}

void UiCanvas::SetOutputSize(const QSizeF& size) {
    if (size == _outputSize) return;
    _outputSize = size;
    Q_EMIT outputSizeChanged();
}

void UiCanvas::SetCamera(const QRectF& pixelRect) {
    _hasCamera = true;
    _cameraRect = pixelRect;
}

void UiCanvas::SetTargetDisplay(int index, const QSizeF& renderingSize, int displayCount) {
    _targetDisplay = index;
    _targetDisplaySize = renderingSize;
    _displayCount = displayCount;
}

void UiCanvas::SetScaleFactor(double value) {
    // Counted before the comparison, so writing an equal value raises WriteCount without sending a
    // signal.
    ++_writes;
    if (value == _scaleFactor) return;
    _scaleFactor = value;
    Q_EMIT scaleFactorChanged();
}

void UiCanvas::SetReferencePixelsPerUnit(double value) {
    ++_writes;
    if (value == _referencePixelsPerUnit) return;
    _referencePixelsPerUnit = value;
    Q_EMIT referencePixelsPerUnitChanged();
}

}  // namespace com::fendo::quib::tv
