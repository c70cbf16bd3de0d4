#pragma once

namespace com::fendo::quib::tv {

class ApplicationDTO;

// What the data manager needs of the dialog that offers a newer version of
// the app (the home screen's UpdateAppDialog implements it): the manager
// lies below the screens and sees only this.
class AppUpdateOffer {
public:
    virtual ~AppUpdateOffer() = default;
    virtual void ShowPanel(const ApplicationDTO& application) = 0;
};

}  // namespace com::fendo::quib::tv
