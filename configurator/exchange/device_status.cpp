#include "device_status.h"

#include "cp1251.h"
#include "exchange_messages.h"
#include "reply_text.h"

namespace zat::exchange {

QString voltageText(quint8 tenths, const QLocale& locale) {
    // Built from digits, so that only the separator comes from the locale.
    return u'+' + QString::number(tenths / 10) + locale.decimalPoint() +
           QString::number(tenths % 10) + u'V';
}

QString temperatureText(quint8 value) {
    if (value == 128) return QString();
    if (value > 128) return u'-' + QString::number(256 - value);
    return QString::number(value);
}

void showStatus(model::Form& form, const StatusFields& f, const QLocale& locale) {
    form.z6_level = voltageText(f.analogTenths, locale);
    form.z8_level = voltageText(f.supplyTenths, locale);
    model::Grid& g = form.MSFlexGrid_csd_input;
    using namespace status_text;
    for (int i = 0; i < 8; ++i)
        g.setCell(csd_row::kFirstInput + i, kStateCol, (f.inputs >> i) & 1 ? kAlarm : kNormal);
    g.setCell(csd_row::kTemperature, kStateCol, temperatureText(f.temperature));
    for (int i = 2; i >= 0; --i)
        g.setCell(csd_row::kFirstOutput + i, kStateCol, (f.outputs >> i) & 1 ? kOn : kOff);
    g.setCell(csd_row::kGuard, kStateCol, (f.guard >> 3) & 1 ? kOn : kOff);
    g.setCell(csd_row::kSupply, kStateCol, form.z8_level);
    g.setCell(csd_row::kAnalog, kStateCol, form.z6_level);
    form.Label_link.setVisible(true);
}

QString showVersion(model::Form& form, const QString& buffer, int start) {
    const QString& wanted = msg::kFirmwareVersion;
    if (buffer.size() - start < msg::kVersionMinChars) {
        form.Label_clock.setCaption(QStringLiteral("ОБНОВИТЕ версию ПО на ") + wanted +
                                    QStringLiteral(" !!!"));
        return QString();
    }
    const QString version = cp1251::decode(
        reply_text::bytesAt(buffer, start, msg::kVersionFirstByte, msg::kVersionBytes));
    form.Label_version.setCaption(version);
    const QString family = version.left(wanted.size());
    if (family != wanted) {
        form.Label_clock.setCaption(QStringLiteral("У Вас версия ПО ") + family +
                                    QStringLiteral(". ОБНОВИТЕ на ") + wanted +
                                    QStringLiteral(" !!!"));
    }
    return version;
}

quint8 takeOutputByte(model::Form& form) {
    struct Row {
        int row;
        quint8 weight;
    };
    static constexpr Row rows[] = {{csd_row::kFirstOutput, 1},
                                   {csd_row::kFirstOutput + 1, 2},
                                   {csd_row::kFirstOutput + 2, 4},
                                   {csd_row::kGuard, 128}};
    model::Grid& g = form.MSFlexGrid_csd_input;
    quint8 value = 0;
    for (const Row& r : rows) {
        const bool on = g.cell(r.row, kStateCol) == status_text::kOn;
        if (g.marked(r.row, kControlCol)) {
            g.setCell(r.row, kControlCol, QString());
            if (!on) value |= r.weight;  // the mark toggles the state
        } else if (on) {
            value |= r.weight;  // the state stays
        }
    }
    return value;
}

}  // namespace zat::exchange
