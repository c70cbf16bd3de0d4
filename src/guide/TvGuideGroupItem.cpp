/*
 * Backs one entry of the group dialog and manages its logo. The dialog calls OnShow(), which
 * starts a load into the entry's picture, and OnHide(), which aborts the load and clears the
 * picture. A click goes back to the dialog. One handle tracks the running load, so an earlier one
 * is aborted before another starts.
 */
#include "guide/TvGuideGroupItem.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "guide/TvGuideGroupDialog.h"
#include "platform/Utils.h"
#include "storage/AppConstants.h"
#include "storage/ImageLoader.h"
#include "storage/PictureElement.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
// The built-in favourites picture ("Image/ic_favourites_110"): a star, 110 px.
const QImage& FavouritesPicture() {
    // Drawn at the first call and kept for later ones.
    static const QImage picture = [] {
        QImage image(110, 110, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart alternate between radius 50 and 21, starting straight
            // up: corner 0 is at (55, 7).
            const double radius = i % 2 == 0 ? 50.0 : 21.0;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF p(55 + radius * std::cos(angle), 57 + radius * std::sin(angle));
            if (i == 0)
                star.moveTo(p);
            else
                star.lineTo(p);
        }
        star.closeSubpath();
        painter.fillPath(star, QColor(0xFF, 0xC8, 0x3D));
        return image;
    }();
    return picture;
}
}  // namespace

// `group` is moved into _groupModel, which is declared before _nameText, so the name is read from
// the member; for a group, `name` is ignored.
TvGuideGroupItem::TvGuideGroupItem(TvGuideGroupDialog* dialog, std::optional<GroupModel> group, const QString& name)
    : QObject(dialog),
      _groupModel(std::move(group)),
      _dialog(dialog),
      _nameText(_groupModel ? StringConstants::GroupName(_groupModel->Id, _groupModel->Name) : name),
      _logoImage(new PictureElement(this)) {}

// Stops the load before the picture, a child object, is deleted by the QObject destructor.
TvGuideGroupItem::~TvGuideGroupItem() { Utils::AbortRequest(_loadLogoRequest); }

PictureElement* TvGuideGroupItem::LogoObject() const { return _logoImage; }

int TvGuideGroupItem::GroupId() const { return _groupModel ? _groupModel->Id : AppConstants::ALL_GROUP_ID; }

void TvGuideGroupItem::OnShow() {
    _isStarted = true;
    if (_groupModel) LoadLogo();
}

void TvGuideGroupItem::LoadLogo() {
    if (_groupModel->Id == AppConstants::FAVORITES_GROUP_ID) {
        _logoImage->SetImage(FavouritesPicture());
        return;
    }
    Utils::AbortRequest(_loadLogoRequest);
    _loadLogoRequest.reset();
    if (!_groupModel->Logo.isEmpty()) _loadLogoRequest = ImageLoader::LoadLogo(_groupModel->Logo, _logoImage);
}

void TvGuideGroupItem::OnHide() {
    Utils::AbortRequest(_loadLogoRequest);
    _loadLogoRequest.reset();
    // The built-in star needs no release, and the entry without a group loads no logo.
    if (_groupModel && _groupModel->Id != AppConstants::FAVORITES_GROUP_ID) _logoImage->Clear();
}

void TvGuideGroupItem::OnClick() {
    if (_dialog) _dialog->OnEntryClick(this);
}

}  // namespace com::fendo::quib::tv
