#include "loader_form.h"

#include "loader_texts.h"

namespace zat::loader {

// The window as it stands before its start code runs.
LoaderForm::LoaderForm() {
    Form1.setCaption(text::kWindowCaption);
    // Cable mode at start: the loading mode's fixed speed, not to be edited.
    txtComSet.setText(text::kCableSettings);
    txtComSet.setEditable(false);
    Check_csd_mode.setCaption(text::kCsdMode);
    Cmd(0).setCaption(text::kOpenPort);
    Cmd(1).setCaption(text::kExit);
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
    for (Element* c :
         std::initializer_list<Element*>{&Cmd_atd, &Cmd_ath, &Text_zat_phone, &Text_sms,
                                         &Command_send_sms, &Command_open_file_})
        c->setEnabled(false);
}

model::Captioned* LoaderForm::captioned(const QString& name) const {
    return dynamic_cast<model::Captioned*>(find(name));
}

void LoaderForm::chooseCommand() {
    const QString entry = Combo_command.text();
    const qsizetype tab = entry.indexOf(u'\t');
    Text_sms.setText(tab >= 0 ? entry.mid(tab + 1) : QString());
}

}  // namespace zat::loader
