#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "form.h"

// The configuration as named values: exactly the settings the device image carries, taken
// from the image layout so the list cannot drift from what the image holds.
//
//   Text_short1=Kitchen      a text field: its text
//   Check_ring1=1            a check box: 0 or 1
//   Combo_out1=7             a list: the chosen item's index
//   MSFlexGrid_z_o(1,0)=v    a grid data cell: "v" or empty

namespace zat::image {

using NamedValue = std::pair<QString, QString>;

// The elements the image layout names: settings sorted by full name, grids by name.
struct LayoutElements {
    std::vector<model::Element*> settings;
    std::vector<model::Grid*> grids;
};
LayoutElements layoutElements(model::Form& form);

// Settings first, sorted by name; then every data cell of every configuration grid, grid by
// grid in name order, row by row.
std::vector<NamedValue> settingValues(model::Form& form);

// "MSFlexGrid_z_o(1,0)"
QString cellName(const model::Grid& grid, int row, int col);

// One setting whose value is not the same in two lists of settingValues.
struct SettingChange {
    QString name;
    QString before;
    QString after;
};
// Both lists as settingValues gives them (the same names in the same order); a name only one
// of them holds counts as changed from or to nothing.
std::vector<SettingChange> settingChanges(const std::vector<NamedValue>& before,
                                          const std::vector<NamedValue>& after);

}  // namespace zat::image
