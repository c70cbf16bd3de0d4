#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

// A layout component that switches to one named language: a button with a
// fixed language name calls SetLanguage (or Apply with `language` set). A
// name the localisation service does not have (matching also without the
// region, among the enabled languages) is logged and changes nothing.
//
// QML: FocusButton { LanguageButton { id: lang; language: "de" } onClicked: lang.Apply() }
class LanguageButton : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString language READ Language WRITE SetLanguageName NOTIFY languageChanged)
    // The named language is the current one.
    Q_PROPERTY(bool current READ IsCurrent NOTIFY currentChanged)

public:
    explicit LanguageButton(QObject* parent = nullptr);

    Q_INVOKABLE void SetLanguage(const QString& langName);
    Q_INVOKABLE void Apply() { SetLanguage(_language); }

    QString Language() const { return _language; }
    void SetLanguageName(const QString& name);
    bool IsCurrent() const;

Q_SIGNALS:
    void languageChanged();
    void currentChanged();

private:
    QString _language;
};

}  // namespace com::fendo::quib::tv
