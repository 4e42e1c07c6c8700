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

QString frameVersion(const QString& buffer, int start) {
    if (buffer.size() - start < msg::kVersionMinChars) return QString();
    return cp1251::decode(
        reply_text::bytesAt(buffer, start, msg::kVersionFirstByte, msg::kVersionBytes));
}

DeviceStatus deviceStatus(const StatusFields& f, const QString& version) {
    DeviceStatus s;
    s.firmwareVersion = version;
    s.analogVolts = f.analogTenths / 10.0;
    s.supplyVolts = f.supplyTenths / 10.0;
    if (f.temperature != 128)
        s.temperature = f.temperature > 128 ? int(f.temperature) - 256 : int(f.temperature);
    for (int i = 0; i < 8; ++i) s.inputAlarm[std::size_t(i)] = (f.inputs >> i) & 1;
    for (int i = 0; i < 3; ++i) s.outputOn[std::size_t(i)] = (f.outputs >> i) & 1;
    s.armed = (f.guard >> 3) & 1;
    return s;
}

QDateTime deviceClockTime(const QString& text) {
    // yy/MM/dd,hh:mm:ss: two digits each, the century is this one.
    static const QString shape = QStringLiteral("99/99/99,99:99:99");
    if (text.size() != shape.size()) return {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digit = shape[i] == u'9';
        if (digit ? !text[i].isDigit() : text[i] != shape[i]) return {};
    }
    auto n = [&text](int at) { return text.mid(at, 2).toInt(); };
    const QDate date(2000 + n(0), n(3), n(6));
    const QTime time(n(9), n(12), n(15));
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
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
