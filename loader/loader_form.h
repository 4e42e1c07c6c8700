#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zat::loader {

// One control of the loader's window without any toolkit: the state the window shows
// (value, enabled, visible, caption, tool tip). The window binds one widget to each
// control by its name and redraws it when told of a change.
class Control {
  public:
    enum class Kind { Form, Text, Check, List, Button, Label, Picture };

    Control(Kind kind, QString name) : kind_(kind), name_(std::move(name)) {}
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { set(enabled_, on); }
    bool visible() const { return visible_; }
    void setVisible(bool on) { set(visible_, on); }
    // Caption of the form, a button, a label or the check box.
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c) { set(caption_, c); }
    const QString& toolTip() const { return toolTip_; }
    void setToolTip(const QString& t) { set(toolTip_, t); }

    // Text boxes. A text box that is not editable still shows its text.
    const QString& text() const { return text_; }
    void setText(const QString& t) { set(text_, t); }
    bool editable() const { return editable_; }
    void setEditable(bool on) { set(editable_, on); }
    // Selection from the start of the text; the terminal box selects all it shows, which
    // also keeps its end in view.
    int selectionLength() const { return selectionLength_; }
    void setSelectionLength(int n) { set(selectionLength_, n); }

    // Check box.
    bool checked() const { return checked_; }
    void setChecked(bool on) { set(checked_, on); }

    // Lists: items and the selected index (-1: none).
    const QStringList& items() const { return items_; }
    void setItems(const QStringList& items);
    void addItem(const QString& item);
    int index() const { return index_; }
    void setIndex(int i);  // out of range: -1
    QString currentItem() const;

    // Picture: the image file to show ("" = none) and its size in twips.
    const QString& pictureFile() const { return pictureFile_; }
    int widthTwips() const { return widthTwips_; }
    int heightTwips() const { return heightTwips_; }
    void setPicture(const QString& file, int widthTwips, int heightTwips);

    // The window listens here; called after every change of any property.
    void addObserver(std::function<void()> f) { observers_.push_back(std::move(f)); }

  private:
    template <typename T>
    void set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        notify();
    }
    void notify() const {
        for (const auto& f : observers_) f();
    }

    Kind kind_;
    QString name_;
    bool enabled_ = true;
    bool visible_ = true;
    QString caption_;
    QString toolTip_;
    QString text_;
    bool editable_ = true;
    int selectionLength_ = 0;
    bool checked_ = false;
    QStringList items_;
    int index_ = -1;
    QString pictureFile_;
    int widthTwips_ = 0;
    int heightTwips_ = 0;
    std::vector<std::function<void()>> observers_;
};

// The loader's one window: every control under its element name. Holds state only; the
// behaviour is in Loader and the link and transfer classes.
class LoaderForm {
  public:
    LoaderForm();
    LoaderForm(const LoaderForm&) = delete;
    LoaderForm& operator=(const LoaderForm&) = delete;

    Control Form1{Control::Kind::Form, QStringLiteral("Form1")};  // the window caption
    Control cmbPort{Control::Kind::List, QStringLiteral("cmbPort")};
    Control Combo_com{Control::Kind::List, QStringLiteral("Combo_com")};
    Control txtComSet{Control::Kind::Text, QStringLiteral("txtComSet")};
    Control Check_csd_mode{Control::Kind::Check, QStringLiteral("Check_csd_mode")};
    Control Cmd0{Control::Kind::Button, QStringLiteral("Cmd(0)")};
    Control Cmd1{Control::Kind::Button, QStringLiteral("Cmd(1)")};
    Control Cmd_atd{Control::Kind::Button, QStringLiteral("Cmd_atd")};
    Control Cmd_ath{Control::Kind::Button, QStringLiteral("Cmd_ath")};
    Control Label_zat_ph{Control::Kind::Label, QStringLiteral("Label_zat_ph")};
    Control Text_zat_phone{Control::Kind::Text, QStringLiteral("Text_zat_phone")};
    Control Combo_command{Control::Kind::List, QStringLiteral("Combo_command")};
    Control Text_sms{Control::Kind::Text, QStringLiteral("Text_sms")};
    Control Command_send_sms{Control::Kind::Button, QStringLiteral("Command_send_sms")};
    Control Label_modem_problem_{Control::Kind::Label, QStringLiteral("Label_modem_problem_")};
    Control Command_open_file_{Control::Kind::Button, QStringLiteral("Command_open_file_")};
    Control Label5{Control::Kind::Label, QStringLiteral("Label5")};
    Control Label_flash_error{Control::Kind::Label, QStringLiteral("Label_flash_error")};
    Control Label6{Control::Kind::Label, QStringLiteral("Label6")};
    Control Label_data_cable_error{Control::Kind::Label, QStringLiteral("Label_data_cable_error")};
    Control txt_buffer{Control::Kind::Text, QStringLiteral("txt_buffer")};
    Control Image1{Control::Kind::Picture, QStringLiteral("Image1")};

    Control& Cmd(int i) { return i == 0 ? Cmd0 : Cmd1; }
    // Every control, in the order of the window's control table.
    std::vector<Control*> controls();
    // The control with that element name, or nullptr.
    Control* find(const QString& name);

    // Click of Combo_command: the SMS text of the chosen entry (the text after its first
    // TAB) goes into Text_sms; an entry without a TAB empties it.
    void chooseCommand();
};

}  // namespace zat::loader
