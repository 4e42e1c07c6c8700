#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "setting_values.h"
#include "settings.h"

namespace zat::model {
class Form;
}

// Two configurations side by side: which settings differ, where the installer finds them
// (page and label), and their values in the installer's words.

namespace zat::app {

// One whole configuration as named values, as image::settingValues gives them.
using Configuration = std::vector<image::NamedValue>;

// The settings a window's form holds now. Every comparison takes its configurations from
// here, so a typed settings value can later replace the named values in one place.
Configuration configurationOf(model::Form& form);

// The settings of the image, as a window holding the factory configuration shows them after
// decoding it (image::Settings, no window); none when the decoder refuses it.
std::optional<Configuration> configurationOfImage(const QByteArray& image);

// The settings of a configuration file, read as "Открыть файл" reads it into a window
// holding the factory configuration. ZatError when the file cannot be read or holds no
// image.
Configuration configurationOfFile(const QString& path);

// One setting whose value differs.
struct Difference {
    QString setting;  // "Text_short1", "MSFlexGrid_z_o(1,0)"
    int page = -1;    // page index; -1 outside the pages
    QString label;    // the words beside it on screen
    QString left;     // its value in the first configuration ("" where it has none)
    QString right;    // its value in the second
};

// Every setting whose value differs between a and b (a number typed "+50" is the 50 the image
// holds, so no difference), grouped by page in the order of the
// pages (settings outside the pages last), within a page fields before grid cells, each
// in the natural order of their names (phone(2) before phone(10)). names: a form whose
// captions give the labels (the window's own, so a caption file's labels are used).
std::vector<Difference> differences(const model::Form& names, const Configuration& a,
                                    const Configuration& b);

// The same for two configurations as typed values.
std::vector<Difference> differences(const model::Form& names, const image::Settings& a,
                                    const image::Settings& b);

// Puts settings into the order differences() gives them: by page, fields before grid
// cells, names in natural order.
void sortInPageOrder(const model::Form& names, QStringList& settings);

// A value as the installer sees it: a text as it is, a check box or a grid's mark
// "отмечено" / "не отмечено", a list's chosen item.
QString shownValue(const model::Form& form, const QString& setting, const QString& value);

// The same in a line of its own: a list's item and a text in «».
QString valueText(const model::Form& form, const QString& setting, const QString& value);

// Puts one value into the window as the installer's edit would: the text typed, the box
// ticked, the item chosen, the grid cell clicked (the field's rules run). False when the
// setting is not one the window can take a value for (unknown, disabled, or a rule kept
// another value).
bool takeValue(model::Form& form, const QString& setting, const QString& value);

}  // namespace zat::app
