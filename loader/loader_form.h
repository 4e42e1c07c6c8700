#pragma once

#include <QString>
#include <vector>

#include "elements.h"

namespace zat::loader {

using model::Element;

// The loader's one window: every control under its element name, made of the same element
// kinds as the configurator's window. Holds state only; the behaviour is in Loader and the
// link and transfer classes, which also wire the elements' rules.
class LoaderForm {
  public:
    LoaderForm();
    LoaderForm(const LoaderForm&) = delete;
    LoaderForm& operator=(const LoaderForm&) = delete;

    // Registry first: every element registers itself into it on construction.
    model::Registry reg;

    model::Window Form1{reg, QStringLiteral("Form1")};  // the window caption
    model::ListChoice cmbPort{reg, QStringLiteral("cmbPort")};
    model::ListChoice Combo_com{reg, QStringLiteral("Combo_com")};
    model::TextField txtComSet{reg, QStringLiteral("txtComSet")};
    model::CheckBox Check_csd_mode{reg, QStringLiteral("Check_csd_mode")};
    model::ElementArray<model::Button, 2> Cmd{reg, QStringLiteral("Cmd")};
    model::Button Cmd_atd{reg, QStringLiteral("Cmd_atd")};
    model::Button Cmd_ath{reg, QStringLiteral("Cmd_ath")};
    model::Label Label_zat_ph{reg, QStringLiteral("Label_zat_ph")};
    model::TextField Text_zat_phone{reg, QStringLiteral("Text_zat_phone")};
    model::ListChoice Combo_command{reg, QStringLiteral("Combo_command")};
    model::TextField Text_sms{reg, QStringLiteral("Text_sms")};
    model::Button Command_send_sms{reg, QStringLiteral("Command_send_sms")};
    model::Label Label_modem_problem_{reg, QStringLiteral("Label_modem_problem_")};
    model::Button Command_open_file_{reg, QStringLiteral("Command_open_file_")};
    model::Label Label5{reg, QStringLiteral("Label5")};
    model::Label Label_flash_error{reg, QStringLiteral("Label_flash_error")};
    model::Label Label6{reg, QStringLiteral("Label6")};
    model::Label Label_data_cable_error{reg, QStringLiteral("Label_data_cable_error")};
    model::TextField txt_buffer{reg, QStringLiteral("txt_buffer")};
    model::Picture Image1{reg, QStringLiteral("Image1")};

    // Every control, in the order of the window's control table.
    const std::vector<Element*>& controls() const { return reg.all(); }
    // The control with that element name ("Cmd(0)"), or nullptr.
    Element* find(const QString& name) const { return reg.find(name); }
    // The control with a caption under that name (window, label, button, check box), or
    // nullptr.
    model::Captioned* captioned(const QString& name) const;

    // Click of Combo_command: the SMS text of the chosen entry (the text after its first
    // TAB) goes into Text_sms; an entry without a TAB empties it.
    void chooseCommand();
};

}  // namespace zat::loader
