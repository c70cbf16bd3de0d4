/*
 * Holds the state of one group row and tells the view about it through signals. Activate and
 * Deactivate bracket the life of the logo: the first starts the load into _logoImage, the second
 * aborts it and clears the picture. Selection and the two text colours are independent of that and
 * meet in TextColor.
 */
#include "player/GroupItem.h"

#include "input/AppInputWrapper.h"
#include "platform/Utils.h"
#include "player/ChannelItem.h"
#include "storage/AppConstants.h"
#include "storage/ImageLoader.h"
#include "storage/PictureElement.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

const QUrl& GroupItem::FavoritesImage() {
    static const QUrl url(QStringLiteral("qrc:/qt/qml/Quib/assets/Image/ic_favourites_110.png"));
    return url;
}

GroupItem::GroupItem(int position, const GroupModel& group, QObject* parent)
    : QObject(parent),
      _position(position),
      _groupModel(group),
      _logoImage(new PictureElement(this)),
      _textColorSelected(0xF2, 0xF4, 0xF8),
      _textColorDeselected(0xA9, 0xB1, 0xBD) {
    connect(_logoImage, &PictureElement::ImageChanged, this, &GroupItem::logoChanged);
}

GroupItem::~GroupItem() { Utils::AbortRequest(_loadLogoRequest); }

bool GroupItem::IsFavorites() const { return _groupModel.Id == AppConstants::FAVORITES_GROUP_ID; }

QString GroupItem::Name() const { return StringConstants::GroupName(_groupModel.Id, _groupModel.Name); }

// Built from the stored group name, not from Name(), so the two can differ for the favourites.
QString GroupItem::Initials() const { return ChannelItem::InitialsOf(_groupModel.Name); }

QUrl GroupItem::LogoSource() const { return IsFavorites() ? FavoritesImage() : _logoImage->Source(); }

void GroupItem::SetSelected(bool selected) {
    if (_isSelected == selected) return;
    _isSelected = selected;
    Q_EMIT selectedChanged();
    Q_EMIT textColorChanged();
}

void GroupItem::OnSelect() { SetSelected(true); }
void GroupItem::OnDeselect() { SetSelected(false); }

void GroupItem::LoadLogo() {
    // The old request ends first, so two loads never write into the same _logoImage. This also
    // holds when no new load follows.
    AbortRequest();
    if (IsFavorites() || _groupModel.Logo.isEmpty()) return;
    _loadLogoRequest = ImageLoader::LoadLogo(_groupModel.Logo, _logoImage);
}

void GroupItem::AbortRequest() {
    Utils::AbortRequest(_loadLogoRequest);
    _loadLogoRequest.reset();
}

bool GroupItem::IsLogoRequestPending() const { return _loadLogoRequest && _loadLogoRequest->IsPending(); }

void GroupItem::Activate() {
    if (_isActive) return;
    _isActive = true;
    // groupChanged is emitted on the first activation only; _isStarted survives Deactivate, while
    // the logo is loaded again each time.
    if (!_isStarted) {
        _isStarted = true;
        Q_EMIT groupChanged();
    }
    LoadLogo();
}

void GroupItem::Deactivate() {
    if (!_isActive) return;
    _isActive = false;
    // Aborted before the picture is cleared, or a late answer could fill it again on an inactive
    // row.
    AbortRequest();
    // The favourites picture is shared: nothing of it is released here.
    _logoImage->Clear();
}

void GroupItem::SetTextColors(const QColor& selected, const QColor& deselected) {
    _textColorSelected = selected;
    _textColorDeselected = deselected;
    Q_EMIT textColorChanged();
}

void GroupItem::SetDeselectedTextColor(const QColor& color) {
    QColor next = color;
    // The current opacity is kept: an opaque red given while the deselected colour is at alpha 0.5
    // becomes red at 0.5. On a selected row the colour is stored without a signal, as TextColor
    // does not show it until deselection.
    next.setAlphaF(_textColorDeselected.alphaF());
    if (next == _textColorDeselected) return;
    _textColorDeselected = next;
    if (!_isSelected) Q_EMIT textColorChanged();
}

void GroupItem::OnClick() {
    if (AppInputWrapper::IsTouchSupported() && _onClick) _onClick(_position);
}

}  // namespace com::fendo::quib::tv
