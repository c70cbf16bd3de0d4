/*
 * Holds the state of one channel row and reports changes to QML by signals. Activate starts a logo
 * request that fills _logoImage, and Deactivate aborts it and clears the picture.
 * UpdateChannelModel gives the row another channel and loads its logo only while the row is
 * active; SetChannelModel alone leaves logo and request untouched.
 */
#include "player/ChannelItem.h"

#include <QRegularExpression>

#include "input/AppInputWrapper.h"
#include "platform/Utils.h"
#include "storage/ImageLoader.h"
#include "storage/PictureElement.h"

namespace com::fendo::quib::tv {

ChannelItem::ChannelItem(QObject* parent)
    : QObject(parent),
      _logoImage(new PictureElement(this)),
      _textColorSelected(0xF2, 0xF4, 0xF8),
      _textColorDeselected(0xA9, 0xB1, 0xBD) {}

// The request was given _logoImage, a child of this row, so it is aborted before QObject deletes
// the children.
ChannelItem::~ChannelItem() { Utils::AbortRequest(_loadLogoRequest); }

PictureElement* ChannelItem::LogoObject() const { return _logoImage; }

void ChannelItem::SetChannelModel(const ChannelModel& model) {
    const bool changed = !(model == _channelModel);
    _channelModel = model;
    const QString text = QString::number(model.Position);
    // The text is compared too: it starts empty, so even a model equal to the stored one is
    // announced the first time.
    if (text != _positionText || changed) {
        _positionText = text;
        Q_EMIT channelChanged();
    }
}

void ChannelItem::SetSelected(bool selected) {
    if (_isSelected == selected) return;
    _isSelected = selected;
    Q_EMIT selectedChanged();
    Q_EMIT numberColorChanged();
}

void ChannelItem::OnSelect() { SetSelected(true); }
void ChannelItem::OnDeselect() { SetSelected(false); }

void ChannelItem::SetPosition(int position) {
    if (_position == position) return;
    _position = position;
    Q_EMIT positionChanged();
}

void ChannelItem::LoadLogo() {
    // Aborting first keeps a late answer for the former logo out of the picture. With no logo to
    // load, the handle stays null and nothing counts as pending.
    Utils::AbortRequest(_loadLogoRequest);
    _loadLogoRequest.reset();
    const QString logo = _channelModel.GetLogo();
    if (logo.isEmpty()) return;
    _loadLogoRequest = ImageLoader::LoadLogo(logo, _logoImage);
}

void ChannelItem::AbortRequest() {
    Utils::AbortRequest(_loadLogoRequest);
    _loadLogoRequest.reset();
}

bool ChannelItem::IsLogoRequestPending() const { return _loadLogoRequest && _loadLogoRequest->IsPending(); }

void ChannelItem::UpdateChannelModel(const ChannelModel& model) {
    // The old request ends before the channel changes, and the old picture goes before a new load
    // starts.
    AbortRequest();
    SetChannelModel(model);
    _logoImage->Clear();
    if (_isActive) LoadLogo();
}

void ChannelItem::SetTextColors(const QColor& selected, const QColor& deselected) {
    _textColorSelected = selected;
    _textColorDeselected = deselected;
    Q_EMIT numberColorChanged();
}

void ChannelItem::SetDeselectedTextColor(const QColor& color) {
    QColor next = color;
    // With a stored alpha of 0.5, an opaque colour passed in is kept at 0.5.
    next.setAlphaF(_textColorDeselected.alphaF());
    if (next == _textColorDeselected) return;
    _textColorDeselected = next;
    // A selected row shows the other colour, so its visible number does not change.
    if (!_isSelected) Q_EMIT numberColorChanged();
}

void ChannelItem::SetClickHandlers(RowHandler onClick, RowHandler onLongClick) {
    _onClick = std::move(onClick);
    _onLongClick = std::move(onLongClick);
}

void ChannelItem::OnClick() {
    if (AppInputWrapper::IsTouchSupported() && _onClick) _onClick(_position);
}

void ChannelItem::OnLongClick() {
    if (AppInputWrapper::IsTouchSupported() && _onLongClick) _onLongClick(_position);
}

void ChannelItem::Activate() {
    if (_isActive) return;
    _isActive = true;
    // _isStarted is never reset, so this runs on the first activation only; later ones just reload
    // the logo.
    if (!_isStarted) {
        _isStarted = true;
        _positionText = QString::number(_channelModel.Position);
        Q_EMIT channelChanged();
    }
    LoadLogo();
    Q_EMIT activeChanged();
}

void ChannelItem::Deactivate() {
    if (!_isActive) return;
    _isActive = false;
    AbortRequest();
    _logoImage->Clear();
    Q_EMIT activeChanged();
}

QString ChannelItem::InitialsOf(const QString& name) {
    // Splits at runs of characters that are neither letters nor digits in Unicode: "News-24 HD"
    // gives News, 24 and HD, hence "N2". A name of symbols only gives an empty string.
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    const QStringList words = name.split(separators, Qt::SkipEmptyParts);
    if (words.isEmpty()) return QString();
    if (words.size() == 1) return words.first().left(2).toUpper();
    return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
}

}  // namespace com::fendo::quib::tv
