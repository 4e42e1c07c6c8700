/*
 * Builds the item lists of the window's drop-down boxes, each returned fresh as a QStringList
 * whose item position is the list index the box reports. Most lists are fixed; hours() and ports()
 * generate theirs in a loop, and outputModes() adds one extra mode on request.
 */
#include "window_lists.h"

namespace zat::model::lists {

// Items 0 to 15 are the sixteen modes every output has. A mode's number is its position here, so
// inserting or moving an item shifts the meaning of every later mode number.
QStringList outputModes(bool withBlinkMode) {
    QStringList items = {
        QStringLiteral("Сирена, выдает \"минус\""),
        QStringLiteral("пользовательский-SMS,DTMF,выдает \"минус\""),
        QStringLiteral("пользовательский-Звонком,SMS,DTMF,выдает \"минус\""),
        QStringLiteral("импульс-SMS,DTMF,выдает \"минус\""),
        QStringLiteral("импульс-Звонком,SMS,DTMF,выдает \"минус\""),
        QStringLiteral("внешний светодиод, выдает \"минус\""),
        QStringLiteral("при охране выдает \"минус\""),
        QStringLiteral("выдает сигнал \"минус\" при нарушении входа ---->"),
        QStringLiteral("выдает импульс (минус) при ПОСТ/СНЯТ охраны"),
        QStringLiteral("выдает импульс (минус) при нарушении входа ---->"),
        QStringLiteral("выдает импульс (минус) при СНЯТИИ охраны"),
        QStringLiteral("выдает импульс (минус) при ПОСТ. на охрану"),
        QStringLiteral("термостат по внутренней Т"),
        QStringLiteral("выдает сигнал \"минус\" при отсутствии GSM-сети"),
        QStringLiteral("термостат по внешней Т"),
        QStringLiteral("выдает сигнал \"минус\" при голосовом соединении"),
    };
    // The extra mode is appended only on request, as index 16, giving 17 items instead of
    // kOutputModeCount.
    if (withBlinkMode)
        items << QStringLiteral("моргает \"минусом\" при задержке охраны или тревоги");
    return items;
}

namespace {
// Russian counting word after an hour number: 1 and 21 "час", 2-4 and 22-23 "часа".
QString hourWord(int h) {
    // The numbers 1 and 21 are checked by value, and so are 22 and 23 in the next test. Every
    // other hour, including 11 to 14, falls through to the last return.
    if (h == 1 || h == 21) return QStringLiteral("час");
    if ((h >= 2 && h <= 4) || h == 22 || h == 23) return QStringLiteral("часа");
    return QStringLiteral("часов");
}
}  // namespace

QStringList hours(const QString& offText, const QString& hourPrefix) {
    QStringList items{offText};
    // Each hour is zero-padded to two digits and followed by a blank. With the arming prefix, h=21
    // gives "Автопостановка на охрану в 21 час" at index 22, and h=0 gives "... в 00 часов" at
    // index 1, for 25 items in all.
    for (int h = 0; h < 24; ++h)
        items << hourPrefix + QStringLiteral("%1 ").arg(h, 2, 10, QLatin1Char('0')) + hourWord(h);
    return items;
}

QStringList autoArmHours() {
    return hours(QStringLiteral("Выключена автопостановка на охрану"),
                 QStringLiteral("Автопостановка на охрану в "));
}

QStringList autoDisarmHours() {
    return hours(QStringLiteral("Выключено автоснятие с охраны"),
                 QStringLiteral("Автоснятие с охраны в "));
}

QStringList smsKinds() {
    return {QStringLiteral("полная"), QStringLiteral("краткая")};
}

QStringList triggerConditions() {
    return {QStringLiteral("убрать минус"), QStringLiteral("подать минус")};
}

QStringList callKinds() {
    return {QStringLiteral("короткий"), QStringLiteral("длинный")};
}

QStringList alarmDelayUnits() {
    return {QStringLiteral("задержка тревоги, сек"), QStringLiteral("задержка тревоги, мин")};
}

QStringList armDelayUnits() {
    return {QStringLiteral("задержка охраны, сек"), QStringLiteral("задержка охраны, мин")};
}

QStringList shortBeepLengths() {
    return {QStringLiteral("0.15"), QStringLiteral("0.30"), QStringLiteral("0.45")};
}

QStringList micGains() {
    return {QStringLiteral("низкое"), QStringLiteral("среднее"), QStringLiteral("высокое")};
}

QStringList ports() {
    QStringList items;
    // Port n lands at index n-1, so index 0 is "COM1:" and index 15 is "COM16:".
    for (int n = 1; n <= 16; ++n) items << QStringLiteral("COM%1:").arg(n);
    return items;
}

QStringList flowControls() {
    return {QStringLiteral("None"), QStringLiteral("Xon/Xoff"), QStringLiteral("RTS"),
            QStringLiteral("RTSXon/Xoff")};
}

QStringList smsCommands() {
    return {QStringLiteral("Xenzwi6f - прописать модем"),
            QStringLiteral("Szdkfj3b - разрешить CSD-вход"),
            QStringLiteral("Wdoasj8i - запретить CSD-вход")};
}

}  // namespace zat::model::lists
