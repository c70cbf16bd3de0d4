import QtQuick
import Quib

// The view of a ValidationInputField: its text, its name as placeholder and
// its error line; typed text goes back to the field, which checks it.
InputField {
    id: view
    required property ValidationInputField field
    // The error line's room is kept, so the form does not move when it shows.
    implicitHeight: Theme.fieldHeight + Theme.space1 + Math.ceil(Theme.caption * 1.25)
    placeholder: field ? field.fieldName : ""
    text: field ? field.text : ""
    errorText: field && field.errorVisible ? field.errorText : ""
    onEdited: (t) => { if (view.field) view.field.text = t }
}
