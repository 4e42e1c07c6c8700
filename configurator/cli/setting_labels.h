#pragma once

#include <QString>
#include <QStringList>

// Settings named for the installer as well as for scripts: the element name, then the page
// and the label the window shows it under.

namespace zat::cli {

// "Text_short1 «Текст для коротких СМС при тревоге, вход 1» (страница «ВХОДЫ И ВЫХОДЫ»)";
// a grid cell as "MSFlexGrid_z_o(1,0) «...»"; a name the window has no words for stays as
// it is.
QString labelledName(const QString& settingName);

// The names, each labelled, joined by "; ".
QString describeSettings(const QStringList& names);

}  // namespace zat::cli
