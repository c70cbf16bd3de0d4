#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// A side panel that slides in and out: `expanded` is its animation flag
// ("IsVisible"); the view slides on it. Hiding the panel resets the flag, so
// it always reappears collapsed. It remembers the entry focused last (its
// view names each entry that takes the focus) and gives the focus back there
// when it becomes live again.
class SlidePanel : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(bool expanded READ IsExpanded NOTIFY expandedChanged)
    Q_PROPERTY(QString lastSelectedObject READ LastSelectedObject NOTIFY lastSelectedObjectChanged)

public:
    SlidePanel(const QString& firstSelected, QObject* parent = nullptr);

    bool IsExpanded() const { return _expanded; }
    QString LastSelectedObject() const { return _lastSelectedObject; }
    void SetLastSelectedObject(const QString& entry);
    void OnControlFocused(const QString& name) override { SetLastSelectedObject(name); }
    QString FirstSelected() const { return _firstSelected; }

    // The navigator's slides: open and taking input; shut, still shown, inert.
    virtual void SlideIn();
    virtual void SlideOut();

Q_SIGNALS:
    void expandedChanged();
    void lastSelectedObjectChanged();

protected:
    void SetExpanded(bool value);
    void FocusLastSelected();
    void OnDisable() override;

private:
    QString _firstSelected;
    QString _lastSelectedObject;
    bool _expanded = false;
};

}  // namespace com::fendo::quib::tv
