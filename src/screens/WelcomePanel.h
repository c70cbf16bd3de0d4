/*
 * Declares the welcome panel, which is at once a UI layer, a QML object and the listener for its
 * own sign-in request. QML reads the header state and the two child layers through properties and
 * calls the invokable methods, while the session code answers through the listener overrides. The
 * header fields hold placeholder values until OnEnable fills them.
 */
#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "session/OrbApiListener.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class OrbApiManager;
class ShowMessageDialog;

// The welcome screen: a last step that signs in with the stored credentials.
// Back returns to sign-in unless the message dialog, the loading layer or
// the loading overlay is shown. A failure's message leads back to sign-in.
class WelcomePanel : public UiLayer, public OrbApiListener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("ui/ShowMessageDialog.h")
    Q_PROPERTY(ShowMessageDialog* showMessageDialog READ ShowMessageDialogObject CONSTANT)
    Q_PROPERTY(UiLayer* loadingDialog READ LoadingDialogObject CONSTANT)
    Q_PROPERTY(QString headerText READ HeaderText NOTIFY headerChanged)
    Q_PROPERTY(int headerFontSize READ HeaderFontSize NOTIFY headerChanged)
    Q_PROPERTY(bool iosDescriptionVisible READ IsIosDescriptionVisible NOTIFY headerChanged)
    Q_PROPERTY(bool androidDescriptionVisible READ IsAndroidDescriptionVisible NOTIFY headerChanged)

public:
    // Object name of the control that OnEnable requests focus for; the QML item has to carry the
    // same name.
    static constexpr const char* FIRST_CONTROL = "continueButton";
    static constexpr int HEADER_FONT_SIZE = 56;

    explicit WelcomePanel(QObject* parent = nullptr);
    // Defined in the .cpp file, where OrbApiManager is complete; an inline default here would not
    // compile with the forward declaration alone.
    ~WelcomePanel() override;

    Q_INVOKABLE void ShowPanel();
    Q_INVOKABLE void OnContinueClick();
    Q_INVOKABLE void OnBackClick();

    // The three outcomes of the request made by OnContinueClick; each hides the loading layer.
    void OnUserNotExists() override;
    void OnSuccessLogin() override;
    void OnRequestError(const QString& message) override;

    ShowMessageDialog* GetShowMessageDialog() const { return _showMessageDialog; }
    UiLayer* LoadingDialog() const { return _loadingDialog; }
    QString HeaderText() const { return _headerText; }
    int HeaderFontSize() const { return _headerFontSize; }
    bool IsIosDescriptionVisible() const { return _iosDescriptionVisible; }
    bool IsAndroidDescriptionVisible() const { return _androidDescriptionVisible; }

Q_SIGNALS:
    // Shared by all four header properties, so one emission refreshes every binding on them.
    void headerChanged();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    ShowMessageDialog* ShowMessageDialogObject() const;
    UiLayer* LoadingDialogObject() const;
    void ShowErrorAndReturn(const QString& message);

    // Both layers are made in the constructor with this panel as QObject parent, which deletes
    // them; they must not be deleted by hand.
    ShowMessageDialog* _showMessageDialog;
    UiLayer* _loadingDialog;
    // Null until Start or the first Continue press.
    std::unique_ptr<OrbApiManager> _orbApiManager;
    QString _headerText;
    int _headerFontSize = 0;
    bool _iosDescriptionVisible = true;
    bool _androidDescriptionVisible = false;
};

}  // namespace com::fendo::quib::tv
