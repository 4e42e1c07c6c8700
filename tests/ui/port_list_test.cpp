// The port list of both windows: what each item's tool tip says of its device, and present
// ports told apart from empty slots.
#include "port_list.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QTemporaryDir>

#include "com_ports.h"
#include "serial_port_info.h"
#include "widgets_app.h"

namespace zat {
namespace {

TEST(SerialPortFacts, ToolTipLinesNameWhatTheSystemKnows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString device = dir.filePath("ttyUSB0");
    QFile(device).open(QIODevice::WriteOnly);
    const QString link = dir.filePath("zat-com1");
    ASSERT_TRUE(QFile::link(device, link));

    const std::vector<SerialPortFacts> known = {
        {dir.filePath("ttyS0"), {}, {}, {}, -1, -1},
        {device, QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"),
         QStringLiteral("A50285BI"), 0x0403, 0x6001},
    };
    const QString full = QStringLiteral(
        "Описание: FT232R USB UART\nИзготовитель: FTDI\nСерийный номер: A50285BI\nUSB: 0403:6001");
    EXPECT_EQ(describeSerialPort(known, device), full);
    EXPECT_EQ(describeSerialPort(known, link), full) << "a link leads to the same device";
    EXPECT_EQ(describeSerialPort(known, dir.filePath("ttyS0")), QString()) << "nothing known";
    EXPECT_EQ(describeSerialPort(known, dir.filePath("ttyACM0")), QString()) << "not a port";

    const std::vector<SerialPortFacts> partly = {
        {device, {}, QStringLiteral("Prolific"), {}, 0x067b, -1}};
    EXPECT_EQ(describeSerialPort(partly, device), QStringLiteral("Изготовитель: Prolific"));
}

TEST(PortList, PresentPortsAreBoldAndEmptySlotsGrey) {
    test::widgetsApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString present = dir.filePath("sim-com");
    QFile(present).open(QIODevice::WriteOnly);
    const QString gone = dir.filePath("unplugged");
    qputenv("ZAT_COM1", present.toLocal8Bit());
    qputenv("ZAT_COM2", gone.toLocal8Bit());

    PortList list;
    list.addItems(com_ports::itemNames());
    list.refreshToolTips();
    EXPECT_TRUE(list.itemData(0, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(list.itemData(0, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(list.itemData(1, Qt::FontRole).isValid());
    EXPECT_TRUE(list.itemData(1, Qt::ForegroundRole).isValid());
    EXPECT_TRUE(list.itemData(0, Qt::ToolTipRole).toString().startsWith("COM1: = " + present));
    EXPECT_TRUE(list.itemData(1, Qt::ToolTipRole).toString().contains(gone + " сейчас нет"))
        << list.itemData(1, Qt::ToolTipRole).toString().toStdString();
    // The item texts stay as they were.
    EXPECT_EQ(list.itemText(15), QStringLiteral("COM16:"));
    qunsetenv("ZAT_COM1");
    qunsetenv("ZAT_COM2");
}

}  // namespace
}  // namespace zat
