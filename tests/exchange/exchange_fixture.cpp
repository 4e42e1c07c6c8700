/*
 * Helpers and a test fixture for the exchange tests. settingsOf flattens a window into
 * name-to-text pairs, and differences compares two such maps; decodedSettings builds the pairs a
 * read must give by running a device image through the decoder on a fresh factory window. bytes
 * and statusFrame assemble raw line data. The fixture wires one window, serial link, fake port and
 * simulated device to a shared simulated clock. The constructor connects the device to the port,
 * SetUp then builds the exchange from the virtual options() and opens the port, and the destructor
 * detaches the port's transmit callback again.
 */
#include "exchange_fixture.h"

#include <set>

#include "hex_text.h"
#include "image_decoder.h"

namespace zat::exchange::test {

namespace {
// Elements of the link, the CSD page and the file name: not part of a configuration.
const std::set<QString> kNotSettings = {
    QStringLiteral("Text_at"),   QStringLiteral("txtComSet"),      QStringLiteral("Text_zat_phone"),
    QStringLiteral("Text_sms"),  QStringLiteral("Text_file_name"), QStringLiteral("cmbPort"),
    QStringLiteral("Combo_com"), QStringLiteral("Combo_sms"),      QStringLiteral("Check_csd_mode"),
};
// Grids named here are skipped in the grid case of settingsOf, so none of their cells ever appears
// in a Settings map.
const std::set<QString> kDisplayGrids = {
    QStringLiteral("MSFlexGrid_csd_input"),   QStringLiteral("MSFlexGrid_owners"),
    QStringLiteral("MSFlexGrid_owners_"),     QStringLiteral("MSFlexGrid_custom_out"),
    QStringLiteral("MSFlexGrid_zone_number"), QStringLiteral("MSFlexGrid_out_number"),
    QStringLiteral("MSFlexGrid_pins"),        QStringLiteral("MSFlexGrid_gprs_label"),
};
}  // namespace

// Keys are the elements' full names, and each grid cell gets its own key: cell (2,0) of grid G
// becomes "G(2,0)". Check values and list indexes are stored as decimal text, so a list with no
// choice gives "-1".
Settings settingsOf(const model::Form& form) {
    Settings s;
    for (model::Element* e : form.reg.all()) {
        const QString name = e->fullName();
        if (kNotSettings.count(name)) continue;
        switch (e->kind()) {
            case model::Kind::Text:
                s[name] = static_cast<model::TextField*>(e)->text();
                break;
            case model::Kind::Check:
                s[name] = QString::number(static_cast<model::CheckBox*>(e)->value());
                break;
            case model::Kind::List:
                s[name] = QString::number(static_cast<model::ListChoice*>(e)->listIndex());
                break;
            case model::Kind::Grid: {
                if (kDisplayGrids.count(name)) break;
                auto* g = static_cast<model::Grid*>(e);
                for (int r = 0; r < g->rows(); ++r)
                    for (int c = 0; c < g->cols(); ++c)
                        s[QStringLiteral("%1(%2,%3)").arg(name).arg(r).arg(c)] = g->cell(r, c);
                break;
            }
            default:
                break;
        }
    }
    // These five fields are compared by enabled state rather than by value, under the full name
    // plus ".enabled", as "1" or "0".
    for (const model::Element* e : std::initializer_list<const model::Element*>{
             &form.MSFlexGrid_input_oxr, &form.Text_Len_Oxrana_delay, &form.Text_Len_alarm_delay,
             &form.Combo_del_alarm, &form.Combo_del_oxrana})
        s[e->fullName() + QStringLiteral(".enabled")] = e->enabled() ? "1" : "0";
    // The colour is stored as lower-case hexadecimal without a prefix, so a colour of 255 reads
    // "ff".
    s[QStringLiteral("Label8.back")] = QString::number(form.Label8.backColour(), 16);
    return s;
}

// Only keys of expected are checked, so extra keys in actual pass unnoticed. An absent key reads
// "<missing>", and an empty result means every expected value matched.
QString differences(const Settings& expected, const Settings& actual) {
    QString out;
    for (const auto& [key, value] : expected) {
        const auto it = actual.find(key);
        const QString got = it == actual.end() ? QStringLiteral("<missing>") : it->second;
        if (got != value)
            out += QStringLiteral("%1: expected \"%2\", got \"%3\"\n").arg(key, value, got);
    }
    return out;
}

// The steps follow a read: the factory configuration first, then the reply as spaced hex text in
// Receive_EEPROM, then the decoder, then the refresh routines.
Settings decodedSettings(const QByteArray& image) {
    model::Form ref;
    ref.fl_m();
    ref.Receive_EEPROM =
        hex_text::toSpacedHex(sim::msg::readReply(image, {}, QByteArray(31, '\0')));
    image::plot_eeprom(ref);
    ref.all_check();
    ref.csd_input_grid();
    ref.sxema();
    return settingsOf(ref);
}

// Each value is narrowed to a char, so values 0 to 255 map to one byte each.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

// With the default five-byte version the frame is 4 + 5 + 6 + 4 = 19 bytes, with the state bytes
// at offsets 9 to 14 and the end marker at 15 to 18.
QByteArray statusFrame(const StatusFields& f, const QByteArray& version) {
    return bytes({'L', 'I', 0x07, 0x55}) + version +
           bytes({f.analogTenths, f.supplyTenths, f.inputs, f.temperature, f.outputs, f.guard}) +
           bytes({'E', 'N', 0x05, 0x09});
}

// The list indexes are set before the link is made. With a status interval of 0 the device sends
// frames only when a test asks for one.
ExchangeFixture::ExchangeFixture() {
    form.setEventPump(&clock);
    form.fl_m();
    form.cmbPort.setListIndex(0);
    form.Combo_com.setListIndex(0);
    link = std::make_unique<link::SerialLink>(form, port, clock, dialogs);
    sim::attach(
        device, [this](sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
        [this](const QByteArray& b) { port.feed(b); });
    device.setStatusIntervalMs(0);
}

// The exchange is built here rather than in the constructor because options() is virtual. Called
// from the base constructor, it would not reach a subclass override such as
// ExchangeWithoutFirstRead's.
void ExchangeFixture::SetUp() {
    exchange = std::make_unique<DeviceExchange>(form, presenter, *link, clock, dialogs, options());
    form.Cmd[0].click();
    ASSERT_TRUE(port.isOpen());
}

// Clears the transmit callback that sim::attach installed for the device. The device, declared
// last, is destroyed first, and the port outlives it.
ExchangeFixture::~ExchangeFixture() {
    port.setOnTransmit({});
}

// The decoder is wrapped so that every call is counted in decodes before it runs.
ExchangeOptions ExchangeFixture::options() {
    ExchangeOptions o;
    o.locale = QLocale::c();
    o.plotEeprom = [this](model::Form& f) {
        ++decodes;
        image::plot_eeprom(f);
    };
    return o;
}

// Example: with a period of 500 ms and the clock at 1200, next is 1500, and the clock moves by 301
// to 1501. The extra millisecond puts it strictly past the due time. At exactly 1500 it moves on
// to 2001.
void ExchangeFixture::runToNextTick() {
    const qint64 due = exchange->Timer_period().interval();
    // Ticks fall due every period from the exchange's creation.
    const qint64 next = (clock.nowMs() / due + 1) * due;
    clock.advance(next - clock.nowMs() + 1);
}

// Pumping events without advancing time lets the bytes reach Buffer while no tick falls due.
void ExchangeFixture::receive(const QByteArray& b) {
    port.feed(b);
    clock.pumpEvents();
}

// The limit is narrowed to int for waitUntil.
bool ExchangeFixture::runUntil(const std::function<bool()>& pred, qint64 limitMs) {
    return clock.waitUntil(pred, int(limitMs));
}

}  // namespace zat::exchange::test
