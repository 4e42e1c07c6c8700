#include <initializer_list>

#include "form.h"

// Rules of the check boxes and lists that enable, explain or fill other elements.

namespace zat::model {

void Form::Check_gprs_Click() {
    // The GPRS page means something only while reporting over GPRS is on; values stay.
    const bool on = Check_gprs.value() == 1;
    for (Element* e : std::initializer_list<Element*>{
             &Label53, &Text_gprs_period, &Check_alarm_gprs, &Check_gprs_balance, &Check_gprs_clock,
             &Text_apn_sim1, &Text_port, &Text_ip, &Check_oxrana_gprs, &Check_on_line})
        e->setEnabled(on);
}

void Form::Check_oxr_on_call_Click() {
    Combo_oxr_on_long.setEnabled(Check_oxr_on_call.value() == 1);
}

void Form::Check_oxr_of_call_Click() {
    Combo_oxr_of_long.setEnabled(Check_oxr_of_call.value() == 1);
}

// Each alarm-cycle switch explains itself by the state of the other.
void Form::Check_busy_on_Click() {
    tips_on();
}

void Form::Check_full_circle_Click() {
    tips_on();
}

void Form::Check_zero_Click(int) {
    sxema();
}

void Form::Combo_sms_Click() {
    // The item starts with the command word and its code: "Xenzwi6f - прописать модем".
    Text_sms.setText(Combo_sms.text().left(8));
}

}  // namespace zat::model
