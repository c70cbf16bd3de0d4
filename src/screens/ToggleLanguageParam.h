#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

// The language entry of the parameters screen: shows the current language's
// name and switches to the next enabled language (wrapping at the end; a
// current language outside the list is followed by the first). The change
// takes effect at once: every text read afterwards is in the new language.
class ToggleLanguageParam : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString currentLanguageText READ CurrentLanguageText NOTIFY currentLanguageTextChanged)

public:
    explicit ToggleLanguageParam(QObject* parent = nullptr);

    Q_INVOKABLE void ApplyNextLanguage();
    QString CurrentLanguageText() const { return _currentLanguageText; }
    QStringList Languages() const { return _languages; }

Q_SIGNALS:
    void currentLanguageTextChanged();

private:
    void Refresh();

    QString _currentLanguageText;
    QStringList _languages;
};

}  // namespace com::fendo::quib::tv
