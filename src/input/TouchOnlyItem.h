#pragma once
#include <QtQml/qqmlregistration.h>

#include "input/ItemHelper.h"

namespace com::fendo::quib::tv {

// An element that exists only in touch mode: whenever it is shown while the
// app is not in touch mode (AppInputWrapper::IsTouchSupported), it hides
// itself (its `visible` becomes false and stays so until someone shows it).
//
// QML: Button { TouchOnlyItem {} }
class TouchOnlyItem : public ItemHelper {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit TouchOnlyItem(QObject* parent = nullptr);

protected:
    void OnEnable() override;
};

}  // namespace com::fendo::quib::tv
