// What a status frame shows, the version check, the output request and the clock request.
#include "device_status.h"

#include "exchange_fixture.h"
#include "exchange_messages.h"
#include "hex_text.h"

namespace zat::exchange::test {
namespace {

// autoload_done is set, so frames go to the status report instead of starting the automatic read.
class DeviceStatusReport : public ExchangeFixture {
  protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        form.autoload_done = true;
    }
    // The column the status report writes, rows 1 to 15.
    QStringList stateColumn() const {
        QStringList out;
        for (int r = 1; r <= 15; ++r) out << form.MSFlexGrid_csd_input.cell(r, 2);
        return out;
    }
    // Sends one frame with the given fields and handles it on the next tick; any message box fails
    // the check. "2i0.1" is a version that produces no update note.
    void show(const StatusFields& f, const QByteArray& version = "2i0.1") {
        receive(statusFrame(f, version));
        runToNextTick();
        ASSERT_TRUE(dialogs.messages().empty());
    }
};

TEST_F(DeviceStatusReport, StateBytesFillColumnTwoOfTheStatusGrid) {
    struct Case {
        const char* name;
        StatusFields f;
        QStringList column;  // rows 1..15
    };
    const QString A = "АЛАРМ", N = "норма", On = "ВКЛ", Off = "выкл";
    // Rows 1–8 are the inputs, 9–11 the outputs, 12 the temperature, 13 the armed state, 14 the
    // supply and 15 the analog voltage. In the first case, 138 gives "+13.8V" in row 14 and 123
    // gives "+12.3V" in row 15. A missing sensor leaves row 12 empty.
    const Case cases[] = {
        {"inputs 1 and 8 in alarm, -5 °C, output 1 and 3 on, armed",
         {123, 138, 0x81, 0xFB, 0x05, 0x08},
         {A, N, N, N, N, N, N, A, On, Off, On, "-5", On, "+13.8V", "+12.3V"}},
        {"no sensor value; bits the device keeps to itself are not shown",
         {0, 255, 0x00, 0x80, 0xF8, 0xF7},
         {N, N, N, N, N, N, N, N, Off, Off, Off, "", Off, "+25.5V", "+0.0V"}},
        {"127 °C, every input in alarm",
         {9, 10, 0xFF, 0x7F, 0x02, 0x00},
         {A, A, A, A, A, A, A, A, Off, On, Off, "127", Off, "+1.0V", "+0.9V"}},
        {"0 °C",
         {0, 0, 0x40, 0x00, 0, 0},
         {N, N, N, N, N, N, A, N, Off, Off, Off, "0", Off, "+0.0V", "+0.0V"}},
        {"-1 °C",
         {0, 0, 0, 0xFF, 0, 0},
         {N, N, N, N, N, N, N, N, Off, Off, Off, "-1", Off, "+0.0V", "+0.0V"}},
        {"-127 °C",
         {0, 0, 0, 0x81, 0, 0},
         {N, N, N, N, N, N, N, N, Off, Off, Off, "-127", Off, "+0.0V", "+0.0V"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.f);
        EXPECT_EQ(stateColumn(), c.column);
        // column[14] is row 15 (analog) and column[13] is row 14 (supply).
        EXPECT_EQ(form.z6_level, c.column[14]);
        EXPECT_EQ(form.z8_level, c.column[13]);
        EXPECT_TRUE(form.Label_link.visible());
    }
}

// The value is in tenths of a volt, always signed with "+", and uses the locale's decimal
// separator: 123 gives "+12.3V" in C and "+12,3V" in Russian.
TEST(VoltageText, UsesTheDecimalSeparatorOfTheGivenLocale) {
    EXPECT_EQ(voltageText(123, QLocale::c()), "+12.3V");
    EXPECT_EQ(voltageText(123, QLocale(QLocale::Russian, QLocale::Russia)), "+12,3V");
    EXPECT_EQ(voltageText(0, QLocale(QLocale::German, QLocale::Germany)), "+0,0V");
    EXPECT_EQ(voltageText(255, QLocale(QLocale::English, QLocale::UnitedStates)), "+25.5V");
}

TEST_F(DeviceStatusReport, VersionOfAnotherFirmwareIsReportedInTheClockLabel) {
    struct Case {
        QByteArray version;
        QString labelClock;
    };
    // Only the first three characters are compared, case-sensitively: "2i0ab" passes and "2I0.1"
    // does not. The note quotes those three characters, while Label_version shows the whole
    // string.
    const Case cases[] = {
        {"2i0.1", ""},
        {"2i0ab", ""},
        {"2h5ab", "У Вас версия ПО 2h5. ОБНОВИТЕ на 2i0 !!!"},
        {"2I0.1", "У Вас версия ПО 2I0. ОБНОВИТЕ на 2i0 !!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.constData());
        show({}, c.version);
        EXPECT_EQ(form.Label_version.caption(), QString::fromLatin1(c.version));
        EXPECT_EQ(form.Label_clock.caption(), c.labelClock);
        EXPECT_EQ(exchange->lastVersion(), QString::fromLatin1(c.version));
    }
}

// While a file is being read or written, the version label and the note are left alone, but the
// grid is still filled.
TEST_F(DeviceStatusReport, NoVersionReportWhileAFileIsBeingReadOrWritten) {
    form.Label_version.setCaption(QStringLiteral("2i0.1"));
    form.work_with_file = true;
    show({}, "2h5ab");
    EXPECT_EQ(form.Label_version.caption(), "2i0.1");
    EXPECT_EQ(form.Label_clock.caption(), "");
    EXPECT_EQ(form.MSFlexGrid_csd_input.cell(14, 2), "+0.0V");  // the status report still runs
}

// Marks on output 1 (off) and the guard (on) toggle them; output 2 stays on, output 3 off.
TEST_F(DeviceStatusReport, OutputRequestTogglesMarkedRowsAndKeepsTheOthers) {
    // Output 2 on and the guard on, matching "ВКЛ" in rows 10 and 13.
    sim::DeviceStatus s;
    s.outputs = 0x02;
    s.guard = true;
    device.setStatus(s);
    deviceFrame();
    runToNextTick();
    ASSERT_EQ(form.MSFlexGrid_csd_input.cell(9, 2), "выкл");
    ASSERT_EQ(form.MSFlexGrid_csd_input.cell(10, 2), "ВКЛ");
    ASSERT_EQ(form.MSFlexGrid_csd_input.cell(13, 2), "ВКЛ");

    // Clicks in column 3 mark rows and raise set_output_command. A click on row 12 marks nothing.
    form.MSFlexGrid_csd_input.click(9, 3);
    form.MSFlexGrid_csd_input.click(13, 3);
    form.MSFlexGrid_csd_input.click(12, 3);  // the temperature row has no control
    ASSERT_TRUE(form.set_output_command);
    port.clearWritten();
    deviceFrame();
    runToNextTick();

    // The request is the output header plus one byte, 3. The device then shows outputs 0x03 with
    // the guard off: output 1 and the guard are toggled, and output 2 is kept.
    EXPECT_EQ(sent(), msg::outputHeader() + char(3));
    EXPECT_FALSE(form.set_output_command);
    // Sending clears every mark in rows 9–13.
    for (int row : {9, 10, 11, 12, 13}) EXPECT_EQ(form.MSFlexGrid_csd_input.cell(row, 3), "");
    ASSERT_EQ(device.outputRequests().size(), 1u);
    EXPECT_EQ(device.outputRequests()[0].value, 3);
    EXPECT_EQ(device.status().outputs, 0x03);
    EXPECT_FALSE(device.status().guard);

    // The device's next frame shows the new state.
    deviceFrame();
    runToNextTick();
    EXPECT_EQ(form.MSFlexGrid_csd_input.cell(9, 2), "ВКЛ");
    EXPECT_EQ(form.MSFlexGrid_csd_input.cell(13, 2), "выкл");
}

TEST(ClockRequest, CarriesTheLocalTimeAsTwoDigitFields) {
    struct Case {
        QDateTime time;
        QByteArray text;
    };
    // The year has two digits, so 2100 gives "00". Every field is zero-padded: 9:05:07 gives
    // "09:05:07".
    const Case cases[] = {
        {QDateTime(QDate(2013, 12, 31), QTime(23, 59, 59)), "13/12/31,23:59:59"},
        {QDateTime(QDate(2013, 8, 22), QTime(9, 5, 7)), "13/08/22,09:05:07"},
        {QDateTime(QDate(2100, 1, 1), QTime(0, 0, 0)), "00/01/01,00:00:00"},
    };
    for (const Case& c : cases) {
        // The request is the clock header, the AT+CCLK command with the quoted time and "+00", a
        // carriage return and one NUL byte.
        EXPECT_EQ(msg::clockRequest(c.time),
                  msg::clockHeader() + "AT+CCLK=\"" + c.text + "+00\"\r" + QByteArray(1, '\0'));
    }
}

TEST_F(DeviceStatusReport, ClockRequestSetsTheDeviceToThePcClockAtTheNextFrame) {
    // The simulated PC clock reads 31 December 2013, 23:59:59 at time 0.
    form.Command_set_time.setEnabled(true);
    form.Command_set_time.click();
    // The frame's hex text is put straight into Buffer and the tick handler is called by hand, so
    // the clock request goes out on this one tick and set_time is cleared.
    form.Buffer = hex_text::toSpacedHex(statusFrame());
    exchange->Timer_period_Timer();
    EXPECT_EQ(sent(),
              msg::clockHeader() + "AT+CCLK=\"13/12/31,23:59:59+00\"\r" + QByteArray(1, '\0'));
    EXPECT_FALSE(form.set_time);
    // Delivers the written bytes to the simulated device, which records one clock request carrying
    // the PC's time.
    clock.pumpEvents();
    ASSERT_EQ(device.clockRequests().size(), 1u);
    EXPECT_EQ(device.clockRequests()[0].time, QDateTime(QDate(2013, 12, 31), QTime(23, 59, 59)));
}

}  // namespace
}  // namespace zat::exchange::test
