/*
 * Checks touch support at every OnEnable(), not once, and hides the target through its own
 * `visible` property.
 */
#include "input/TouchOnlyItem.h"

#include "input/AppInputWrapper.h"

namespace com::fendo::quib::tv {

TouchOnlyItem::TouchOnlyItem(QObject* parent) : ItemHelper(parent) {}

void TouchOnlyItem::OnEnable() {
    if (AppInputWrapper::IsTouchSupported()) return;
    if (QQuickItem* item = Target()) item->setVisible(false);
}

}  // namespace com::fendo::quib::tv
