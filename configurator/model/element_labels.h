#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace zat::model {

class Form;

// Where the installer finds a setting: the words on screen beside it and its page.
//
// A setting is named as the configuration files and zatcfg name it: an element's full name
// ("Text_f_1", "phone(3)") or a grid cell ("MSFlexGrid_z_o(2,3)"). Captions that live in
// labels are read from the labels, so a caption file that relabels the window relabels the
// messages too.
struct SettingPlace {
    QString label;  // "Фильтр, *10 мс, вход 1"; the setting's name when the window has none
    int page = -1;  // page index of SSTab1; -1 outside the pages (the strip beside them)
};

SettingPlace settingPlace(const Form& form, const QString& setting);

// The page's title as its tab shows it; "" outside the pages.
QString pageTitle(const Form& form, int page);

// «label» (страница «page»), or «label» alone for the strip beside the pages.
QString describeSetting(const Form& form, const QString& setting);

// The captions the window's caption labels show when neither a rule nor the caption file
// has given them one: label name and text, in the order of the pages.
const std::vector<std::pair<QString, QString>>& builtInCaptions();

}  // namespace zat::model
