#include "loader_form.h"

#include "loader_texts.h"

namespace zat::loader {

void Control::setItems(const QStringList& items) {
    items_ = items;
    index_ = -1;
    notify();
}

void Control::addItem(const QString& item) {
    items_.append(item);
    notify();
}

void Control::setIndex(int i) {
    set(index_, (i >= 0 && i < items_.size()) ? i : -1);
}

QString Control::currentItem() const {
    return index_ >= 0 ? items_.at(index_) : QString();
}

void Control::setPicture(const QString& file, int widthTwips, int heightTwips) {
    if (pictureFile_ == file && widthTwips_ == widthTwips && heightTwips_ == heightTwips) return;
    pictureFile_ = file;
    widthTwips_ = widthTwips;
    heightTwips_ = heightTwips;
    notify();
}

// The window as it stands before its start code runs.
LoaderForm::LoaderForm() {
    Form1.setCaption(text::kWindowCaption);
    txtComSet.setText(text::kCableSettings);
    Check_csd_mode.setCaption(text::kCsdMode);
    Cmd0.setCaption(text::kOpenPort);
    Cmd1.setCaption(text::kExit);
    Cmd_atd.setCaption(text::kDial);
    Cmd_ath.setCaption(text::kHangUp);
    Label_zat_ph.setCaption(text::kPhoneLabel);
    Text_zat_phone.setText(text::kPhoneAtStart);
    Text_sms.setText(text::kSmsAtStart);
    Command_send_sms.setCaption(text::kSendSms);
    Label5.setCaption(text::kFlashErrorsLabel);
    Label6.setCaption(text::kLinkErrorsLabel);
    // The error counters are shown with the first block.
    Label5.setVisible(false);
    Label6.setVisible(false);
    // The received text is only shown, never typed into.
    txt_buffer.setEditable(false);
    // Modem and transfer controls wait for the port.
    for (Control* c :
         {&Cmd_atd, &Cmd_ath, &Text_zat_phone, &Text_sms, &Command_send_sms, &Command_open_file_})
        c->setEnabled(false);
}

std::vector<Control*> LoaderForm::controls() {
    return {&Form1,
            &cmbPort,
            &Combo_com,
            &txtComSet,
            &Check_csd_mode,
            &Cmd0,
            &Cmd1,
            &Cmd_atd,
            &Cmd_ath,
            &Label_zat_ph,
            &Text_zat_phone,
            &Combo_command,
            &Text_sms,
            &Command_send_sms,
            &Label_modem_problem_,
            &Command_open_file_,
            &Label5,
            &Label_flash_error,
            &Label6,
            &Label_data_cable_error,
            &txt_buffer,
            &Image1};
}

Control* LoaderForm::find(const QString& name) {
    for (Control* c : controls())
        if (c->name() == name) return c;
    return nullptr;
}

void LoaderForm::chooseCommand() {
    const QString entry = Combo_command.currentItem();
    const qsizetype tab = entry.indexOf(u'\t');
    Text_sms.setText(tab >= 0 ? entry.mid(tab + 1) : QString());
}

}  // namespace zat::loader
