#pragma once

#include <QString>
#include <QVariant>

namespace zat::model {

class Element;
class Form;

// Access to the window's elements by name, as the caption file and the tests address
// them: "Form1.Text_short1", "Form1.phone(3)", "Cmd(0)" (the "Form1." is optional).
//
// Properties: "Text" (a text field's text, a list's chosen item text, a grid's current
// cell), "Value" (check box), "ListIndex" (list), "Caption", "Enabled", "Visible" and
// "ToolTipText". "Form1.Caption" is the window title. Writes go through the elements, so
// they run the elements' rules. Failures are ZatError: 424 for an unknown element, 438
// for a property the element does not have, 383 for a read-only one, and the element's
// own errors (380, 381) for bad values.
class ElementAccess {
  public:
    explicit ElementAccess(Form& form) : form_(form) {}

    Element* find(const QString& address) const;  // nullptr when the window has none
    Element& element(const QString& address) const;

    QVariant get(const QString& address, const QString& property) const;
    void set(const QString& address, const QString& property, const QVariant& value);

    // A whole key: the address, a dot and the property ("Form1.Cmd(0).Caption").
    QVariant get(const QString& key) const;
    void set(const QString& key, const QVariant& value);

    QString cell(const QString& gridAddress, int row, int col) const;
    void setCell(const QString& gridAddress, int row, int col, const QString& text);

  private:
    Form& form_;
};

}  // namespace zat::model
