/*
 * Judges a field's text and keeps the error text, its visibility and the valid flag in step, since
 * ShowError and HideError set the three together. SetText and IsInputValid go through Validate,
 * which takes its verdict from GetErrorMessage; UpdateErrorMessage asks for the same verdict, but
 * only while an error shows. A new field is not valid yet shows no error, so an untouched one
 * stays quiet until it is validated.
 */
#include "screens/ValidationInputField.h"

#include <QCoreApplication>

#include "screens/ValidationUtils.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

ValidationInputField::ValidationInputField(ValidationInputFieldType fieldType, const char* fieldNameTerm,
                                           QObject* parent)
    : QObject(parent), _fieldType(fieldType), _fieldNameTerm(fieldNameTerm) {}

void ValidationInputField::SetText(const QString& text) {
    // The same text again is not validated either: setting an empty text on a new field brings up
    // no error.
    if (text == _text) return;
    _text = text;
    Q_EMIT textChanged();
    Validate(_text);
}

QString ValidationInputField::FieldName() const {
    return _fieldNameTerm ? QCoreApplication::translate("Ui", _fieldNameTerm) : QString();
}

std::optional<QString> ValidationInputField::GetErrorMessage(const QString& textToValidate) const {
    // Emptiness is judged before the type's rule, so even a Standart field needs some text.
    if (textToValidate.isEmpty())
        return QStringLiteral("%1 %2").arg(FieldName(), StringConstants::ERROR_REQUIRED_FIELD());
    bool valid = true;
    switch (_fieldType) {
        case ValidationInputFieldType::Username:
            valid = ValidationUtils::IsUsernameValid(textToValidate);
            break;
        case ValidationInputFieldType::Email:
            valid = ValidationUtils::IsEmailValid(textToValidate);
            break;
        case ValidationInputFieldType::ExpirationDate:
            valid = ValidationUtils::IsExpDateValid(textToValidate);
            break;
        case ValidationInputFieldType::UsernameOrEmail:
            // Either rule is enough: "tom_1" fails as an e-mail address but passes as a user name.
            valid = ValidationUtils::IsEmailValid(textToValidate) || ValidationUtils::IsUsernameValid(textToValidate);
            break;
        case ValidationInputFieldType::Standart:
            valid = true;
            break;
    }
    if (valid) return std::nullopt;
    return QStringLiteral("%1 %2").arg(StringConstants::ERROR_INVALID_FIELD(), FieldName());
}

void ValidationInputField::Validate(const QString& newText) {
    const std::optional<QString> message = GetErrorMessage(newText);
    if (message) {
        ShowError(*message);
    } else {
        HideError();
    }
}

bool ValidationInputField::IsInputValid() {
    // Validates again rather than returning the stored flag, so a field that was never edited
    // shows its error now.
    Validate(_text);
    return _isValid;
}

void ValidationInputField::ShowError(const QString& message) {
    // Compared before the members are overwritten, so that repeating the same error sends no
    // signal.
    const bool changed = !_errorVisible || _errorText != message || _isValid;
    _errorText = message;
    _errorVisible = true;
    _isValid = false;
    if (changed) Q_EMIT errorChanged();
}

void ValidationInputField::HideError() {
    // The valid flag counts too: a new field whose first text is valid has no error to hide, but
    // goes from not valid to valid, and the views must hear of it.
    const bool changed = _errorVisible || !_errorText.isEmpty() || !_isValid;
    _errorText.clear();
    _errorVisible = false;
    _isValid = true;
    if (changed) Q_EMIT errorChanged();
}

void ValidationInputField::UpdateErrorMessage() {
    if (!_errorVisible) return;
    const std::optional<QString> message = GetErrorMessage(_text);
    if (message) {
        ShowError(*message);
    } else {
        HideError();
    }
}

// Covers the name only; an error line has the old name built into its text and needs
// UpdateErrorMessage.
void ValidationInputField::NotifyLanguageChanged() { Q_EMIT fieldNameChanged(); }

}  // namespace com::fendo::quib::tv
