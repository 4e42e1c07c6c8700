// The port list of both windows: what each item's tool tip and second line say of its
// device, present ports told apart from empty slots, and adapters plugged in and pulled out
// while the window is open.
#include "port_list.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "com_ports.h"
#include "serial_port_info.h"
#include "widgets_app.h"
#include "window_fixture.h"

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
    list.refresh();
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

// A device folder and a stable-name folder of the test's own, with adapters to plug in and
// pull out, and what the system is said to know of them.
class Adapters {
  public:
    Adapters() {
        QDir(root_.path()).mkpath(QStringLiteral("dev/serial/by-id"));
        known_ = std::make_shared<std::vector<SerialPortFacts>>();
    }
    QString dev() const { return root_.filePath(QStringLiteral("dev")); }
    QString byId() const { return root_.filePath(QStringLiteral("dev/serial/by-id")); }
    QString device(const QString& name) const { return dev() + u'/' + name; }
    QString link(const QString& serial) const {
        return byId() + QStringLiteral("/usb-FTDI_FT232R_USB_UART_%1-if00-port0").arg(serial);
    }

    // As the system does it: the device first, its stable name a moment later.
    void plug(const QString& name, const QString& serial) {
        QFile(device(name)).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QFile::link(device(name), link(serial)));
        known_->push_back({device(name), QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"),
                           serial, 0x0403, 0x6001});
    }
    void pull(const QString& name, const QString& serial) {
        QFile::remove(link(serial));
        QFile::remove(device(name));
        std::erase_if(*known_, [&](const SerialPortFacts& f) { return f.serialNumber == serial; });
    }

    PortList::Sources sources() const {
        PortList::Sources s;
        s.deviceFolder = dev();
        s.stableNameFolder = byId();
        s.environment = [](const QString&) { return QString(); };
        s.knownPorts = [known = known_] { return *known; };
        s.pollMs = 60'000;  // the folders are watched: no poll needed to see a change
        s.settleMs = 20;
        return s;
    }

  private:
    QTemporaryDir root_;
    std::shared_ptr<std::vector<SerialPortFacts>> known_;
};

QString detail(const PortList& list, int item) {
    return list.itemData(item, PortList::DetailRole).toString();
}

TEST(PortList, ShowsEachDeviceWithItsStableNameAndSerialNumber) {
    test::widgetsApp();
    Adapters adapters;
    adapters.plug(QStringLiteral("ttyUSB0"), QStringLiteral("A50285BI"));
    QFile(adapters.device(QStringLiteral("ttyS0"))).open(QIODevice::WriteOnly);

    PortList list;
    list.addItems(com_ports::itemNames());
    list.setSources(adapters.sources());
    list.refresh();

    const QString usb = adapters.device(QStringLiteral("ttyUSB0"));
    const QString stable = adapters.link(QStringLiteral("A50285BI"));
    EXPECT_EQ(detail(list, 0), usb + "  ·  " + stable + "  ·  с/н A50285BI");
    EXPECT_EQ(detail(list, 1), adapters.device(QStringLiteral("ttyS0"))) << "nothing more known";
    EXPECT_EQ(detail(list, 2), QStringLiteral("устройства нет"));
    EXPECT_TRUE(list.itemData(0, Qt::ToolTipRole).toString().contains("Постоянное имя: " + stable));
    // A screen reader hears the item with its device; the item texts stay the names.
    EXPECT_EQ(
        list.itemData(0, Qt::AccessibleTextRole).toString(),
        "COM1: устройство " + usb + ", постоянное имя " + stable + ", серийный номер A50285BI");
    EXPECT_EQ(list.itemText(0), QStringLiteral("COM1:"));

    // Drawn as a second line under the name, and the open list is wide enough for it.
    QAbstractItemView* view = list.view();
    const QModelIndex first = view->model()->index(0, 0);
    const QModelIndex empty = view->model()->index(2, 0);
    QStyleOptionViewItem option;
    option.initFrom(view);
    const QSize withStable = view->itemDelegate()->sizeHint(option, first);
    EXPECT_GT(withStable.height(), view->fontMetrics().height() * 3 / 2);
    EXPECT_GT(withStable.width(), view->itemDelegate()->sizeHint(option, empty).width());
    list.show();
    list.showPopup();
    EXPECT_GE(view->window()->width(), withStable.width());
    list.hidePopup();
}

// The configurator's list in its window: an adapter plugged in or pulled out while the
// window is open changes the list at once, and the chosen device stays chosen.
class PortListInWindow : public ui::test::WindowFixture {};

TEST_F(PortListInWindow, FollowsAdaptersPluggedAndPulledKeepingTheChoice) {
    Adapters adapters;
    const QString a = QStringLiteral("ttyUSB0"), b = QStringLiteral("ttyUSB1");
    adapters.plug(a, QStringLiteral("AAA"));
    adapters.plug(b, QStringLiteral("BBB"));
    open();
    auto* list = widget<PortList>(QStringLiteral("cmbPort"));
    ASSERT_NE(list, nullptr);
    list->setSources(adapters.sources());
    list->startWatching();
    form().cmbPort.setListIndex(1);  // COM2: the adapter BBB
    ASSERT_EQ(list->currentIndex(), 1);

    // AAA pulled out: BBB becomes COM1: and stays the one chosen, in the window's model too.
    adapters.pull(a, QStringLiteral("AAA"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail(*list, 0).contains("с/н BBB"); }, 3000));
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(form().cmbPort.listIndex(), 0);
    EXPECT_EQ(detail(*list, 1), QStringLiteral("устройства нет"));

    // AAA back: it is COM1: again, BBB moves back to COM2: and the choice with it.
    adapters.plug(a, QStringLiteral("AAA"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail(*list, 1).contains("с/н BBB"); }, 3000));
    EXPECT_EQ(form().cmbPort.listIndex(), 1);
    EXPECT_EQ(list->currentIndex(), 1);

    // The chosen adapter pulled out: the choice stays where it was, the item greyed.
    adapters.pull(b, QStringLiteral("BBB"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail(*list, 1) == "устройства нет"; }, 3000));
    EXPECT_EQ(form().cmbPort.listIndex(), 1);
    EXPECT_TRUE(list->itemData(1, Qt::ForegroundRole).isValid());

    // While the port is open the list is disabled: it shows what changed, the choice stays.
    adapters.plug(b, QStringLiteral("BBB"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail(*list, 1).contains("с/н BBB"); }, 3000));
    form().cmbPort.setEnabled(false);
    adapters.pull(a, QStringLiteral("AAA"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail(*list, 0).contains("с/н BBB"); }, 3000));
    EXPECT_EQ(form().cmbPort.listIndex(), 1);
}

}  // namespace
}  // namespace zat
