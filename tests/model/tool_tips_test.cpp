// The tool tip refresh: every element it names exists, the texts it gives, and what it
// leaves alone.
#include <gtest/gtest.h>

#include "form.h"
#include "qt_print.h"
#include "tool_tip_texts.h"

using namespace zat::model;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

TEST(ToolTips, EveryRefreshedElementIsInTheWindowAndGetsAText) {
    Form f;
    f.fl_m();
    for (Element* e : f.reg.all()) e->setToolTip(QString());
    f.tips_on();
    std::set<QString> seen;
    for (const auto& entry : tool_tips::refreshed()) {
        const QString name = QString::fromUtf16(entry.element);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(seen.insert(name).second) << "named twice";
        Element* e = f.reg.find(name);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->toolTip().isEmpty());
    }
    // The outputs' lists get theirs from the output mode rules.
    EXPECT_FALSE(f.Combo_out1.toolTip().isEmpty());
    EXPECT_FALSE(f.Combo_out3.toolTip().isEmpty());
}

TEST(ToolTips, GivesTheWindowsOwnTexts) {
    Form f;
    f.fl_m();
    f.tips_on();
    const std::vector<std::pair<Element*, QString>> texts = {
        {&f.Text_pin, u("ДВА СИМВОЛА!!!")},
        {&f.phone[9], u("Телвия 555, МТС 1010")},
        {&f.Text_topic, u("пример: Телвия (test), MTC !test!")},
        {&f.Label11, u("Включить мониторинг входа - ГЛАВНЫЙ ВКЛЮЧАТЕЛЬ ВХОДА")},
        {&f.Text_Len_Oxrana_delay,
         u("Задержка (0-255) постановки на охрану по \"ВХОД ПОСТАНОВКИ/СНЯТИЯ ОХРАНЫ\" ")},
        {&f.Check_state_out2,
         u("Включить активный уровень сигнала на выходе при включении устройства")},
        {&f.Label40, f.Text_status_timeout.toolTip()},
        {&f.Cmd[1], u("Завершение сеанса конфигурирования устройства :-) ")},
        // Only the window changes until a write, and the reset asks first.
        {&f.Command_flat,
         u("Вернуть в окне заводские значения всех настроек (сначала будет вопрос). В устройство "
           "они попадут только по кнопке «Записать настройки»; сброс можно отменить (Ctrl+Z)")},
        {&f.Cmd_atd,
         u("Сделать data-соединение с GSM-сигнализацией. Номер модема должен быть Хозяином-D "
           "(Xenzwi6f) и разрешено data-соединение (Szdkfj3b) на GSM-сигнализацию")},
    };
    for (const auto& [e, text] : texts)
        EXPECT_EQ(e->toolTip(), text) << e->fullName().toStdString();
    EXPECT_TRUE(f.Text_email.toolTip().startsWith(u("пример: ")));
    EXPECT_TRUE(f.Text_email.toolTip().contains(u'@'));
}

TEST(ToolTips, TheCodeCarryingCaptionsFollowTheCode) {
    Form f;
    f.fl_m();
    f.Text_pin.setText(QStringLiteral("a9"));
    // A caption file may have given Label49 a text of its own: the refresh keeps it.
    f.Label49.setToolTip(QStringLiteral("own text"));
    f.Label48.setToolTip(QString());
    f.Cmd_atd.setToolTip(QString());
    f.tips_on();
    EXPECT_EQ(f.Label49.toolTip(), QStringLiteral("own text"));
    EXPECT_TRUE(f.Label48.toolTip().endsWith(QStringLiteral("SMS-команде Callmea9")));
    EXPECT_TRUE(f.Label48.toolTip().startsWith(u("Оповещения Хозяина при ВКЛ/ВЫКЛ охраны DTMF")));
    // The data-call button names the factory code whatever the code is.
    EXPECT_TRUE(f.Cmd_atd.toolTip().contains(QStringLiteral("(Xenzwi6f)")));
}

TEST(ToolTips, RunsTheOutputModeRulesFirst) {
    Form f;
    f.fl_m();
    f.Combo_out1.setToolTip(QString());
    f.Combo_out2.setToolTip(QString());
    f.Combo_out3.setToolTip(QString());
    f.Picture_out3.setDrawing(QString());
    f.tips_on();
    EXPECT_EQ(f.Combo_out2.toolTip(), u("Выход работает в режиме \"СИРЕНА\""));
    EXPECT_EQ(f.Combo_out3.toolTip(),
              u("Выход работает в режиме \"СВЕТОДИОД\" - копирует внутренний светодиод"));
    EXPECT_EQ(f.Picture_out3.drawing(), f.Picture_diod_plus.drawing());
}

}  // namespace
