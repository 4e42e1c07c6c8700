#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace zat::model {
class Element;
class Form;
class Grid;
}  // namespace zat::model

namespace zat::cli {

// The configuration as named values: exactly the settings the device image carries, named
// and written as image::settingValues gives them (taken from the image layout, so the list
// cannot drift from what files hold), plus the firmware version text last:
//
//   Label_version=2i0b1
//
// Characters below 32, DEL and the backslash appear as \xHH and \\ so that one value is
// always one line; edits accept the same forms.
using NamedValue = std::pair<QString, QString>;

// Settings first, sorted by name; then every data cell of every configuration grid, grid by
// grid in name order, row by row; then Label_version.
std::vector<NamedValue> configurationValues(model::Form& form);

// Applies one edit through the window's elements, so the element's rule runs as for an
// installer's edit: "NAME=VALUE" for a text field, check box or list, "click:GRID(row,col)"
// for a grid cell. Throws cli::CommandError for something that is not a setting, a value the
// element cannot take, or an element the window shows disabled.
void applyEdit(model::Form& form, const QString& edit);

// A value that an element's rule did not keep as it was asked for.
struct Correction {
    QString name;  // the element's name
    QString label;  // the words beside it on screen and its page: «label» (страница «page»)
    QString asked;
    QString kept;
};

// After applyEdit(form, edit): the correction the edited element's rule made to a
// NAME=VALUE edit, if it made one (a number written "01" that is kept as 1 is no correction).
std::optional<Correction> correctionOf(model::Form& form, const QString& edit);

QString escapeValue(const QString& value);
QString unescapeValue(const QString& text);

}  // namespace zat::cli
