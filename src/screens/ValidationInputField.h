#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "screens/ValidationInputFieldType.h"

namespace com::fendo::quib::tv {

// A single-line text field that checks its text on every change and shows
// what is wrong in an error line under it. The field's name (its
// placeholder, a "Ui" text term) is the name used in the messages:
//   empty:   "{name} Is required!"
//   invalid: "Please enter a valid {name}"
// Its view (InputField.qml) shows `text`, `fieldName` as placeholder and
// `errorText` while `errorVisible`, and writes typed text back to `text`.
class ValidationInputField : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString text READ Text WRITE SetText NOTIFY textChanged)
    Q_PROPERTY(QString fieldName READ FieldName NOTIFY fieldNameChanged)
    Q_PROPERTY(QString errorText READ ErrorText NOTIFY errorChanged)
    Q_PROPERTY(bool errorVisible READ IsErrorVisible NOTIFY errorChanged)
    Q_PROPERTY(bool isValid READ IsValid NOTIFY errorChanged)
    Q_PROPERTY(int fieldType READ FieldTypeValue CONSTANT)

public:
    // `fieldNameTerm`: the placeholder's term in the "Ui" texts (kept as
    // given: it is translated each time it is read).
    ValidationInputField(ValidationInputFieldType fieldType, const char* fieldNameTerm, QObject* parent = nullptr);

    QString Text() const { return _text; }
    // A changed text is validated at once (errors appear while typing).
    void SetText(const QString& text);

    ValidationInputFieldType FieldType() const { return _fieldType; }
    QString FieldName() const;
    QString ErrorText() const { return _errorText; }
    bool IsErrorVisible() const { return _errorVisible; }
    bool IsValid() const { return _isValid; }

    // Shows or hides the error line for `newText`.
    Q_INVOKABLE void Validate(const QString& newText);
    // Validates the current text and returns the result.
    Q_INVOKABLE bool IsInputValid();
    // What is wrong with `textToValidate`, or nothing when it is valid.
    std::optional<QString> GetErrorMessage(const QString& textToValidate) const;
    void ShowError(const QString& message);
    void HideError();
    // Recomputes a visible error line from the current text (a language
    // change); a hidden line stays hidden.
    Q_INVOKABLE void UpdateErrorMessage();
    // The field name changed language (views re-read it).
    void NotifyLanguageChanged();

Q_SIGNALS:
    void textChanged();
    void fieldNameChanged();
    void errorChanged();

private:
    int FieldTypeValue() const { return static_cast<int>(_fieldType); }

    ValidationInputFieldType _fieldType;
    const char* _fieldNameTerm;
    QString _text;
    QString _errorText;
    bool _errorVisible = false;
    bool _isValid = false;
};

}  // namespace com::fendo::quib::tv
