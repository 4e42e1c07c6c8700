/*
 * Tests how the items COM1: to COM16: are mapped to serial devices. ComPortMap lists USB adapters
 * first (ttyUSB, then ttyACM, each by number), then the built-in ttyS ports by number, and fills
 * the remaining items with None; a ZAT_COMn variable replaces just its own item. Each test builds
 * its own device directory of empty files and its own variable lookup, so no real device or
 * environment is read. The directory is looked at again on each lookup.
 */
#include "com_ports.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

namespace zat::com_ports {
namespace {

// A device directory with the given entries (plain files stand in for device nodes).
class FakeDevDir {
  public:
    // Each name becomes an empty file in the temporary directory, which is removed with its files
    // when the object goes.
    explicit FakeDevDir(const QStringList& names) {
        for (const QString& n : names) {
            QFile f(dir_.filePath(n));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QString path() const { return dir_.path(); }
    QString dev(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
};

// Answers from a fixed map; a name that is not listed gives an empty string.
ComPortMap::Lookup env(std::map<QString, QString> vars) {
    return [vars = std::move(vars)](const QString& name) {
        const auto it = vars.find(name);
        return it == vars.end() ? QString() : it->second;
    };
}

TEST(ComPorts, ItemsAreCom1ToCom16) {
    const QStringList items = itemNames();
    ASSERT_EQ(items.size(), 16);
    EXPECT_EQ(items.first(), "COM1:");
    EXPECT_EQ(items.last(), "COM16:");
    EXPECT_EQ(variableName(16), "ZAT_COM16");
}

TEST(ComPorts, UsbAdaptersComeFirstThenBuiltInPortsInNumberOrder) {
    // Names that are not a known prefix followed by digits only (tty0, ttyS, ttyUSBx, ttyS1a,
    // console) are left out, and numbers sort as numbers, so ttyUSB10 comes after ttyUSB2.
    const FakeDevDir dev({"ttyS10", "ttyS2", "ttyUSB10", "ttyACM0", "ttyS0", "ttyUSB2", "ttyUSB0",
                          "ttyS1", "tty0", "ttyS", "ttyUSBx", "ttyS1a", "console"});
    const ComPortMap map(dev.path(), env({}));
    using S = Mapping::Source;
    const std::vector<std::pair<QString, S>> expected = {
        {"ttyUSB0", S::UsbAdapter}, {"ttyUSB2", S::UsbAdapter}, {"ttyUSB10", S::UsbAdapter},
        {"ttyACM0", S::UsbAdapter}, {"ttyS0", S::BuiltIn},      {"ttyS1", S::BuiltIn},
        {"ttyS2", S::BuiltIn},      {"ttyS10", S::BuiltIn},
    };
    const auto all = map.mappings();
    ASSERT_EQ(all.size(), 16u);
    // Eight devices fill COM1 to COM8; COM9 to COM16 must be None with no device.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i < expected.size()) {
            EXPECT_EQ(all[i].device, dev.dev(expected[i].first)) << "COM" << i + 1;
            EXPECT_EQ(all[i].source, expected[i].second) << "COM" << i + 1;
        } else {
            EXPECT_EQ(all[i].source, S::None) << "COM" << i + 1;
            EXPECT_TRUE(all[i].device.isEmpty());
        }
    }
    EXPECT_EQ(map.mapping(1).device, dev.dev("ttyUSB0"));
    // Numbers outside 1..16 give None rather than failing.
    EXPECT_EQ(map.mapping(0).source, S::None);
    EXPECT_EQ(map.mapping(17).source, S::None);
}

TEST(ComPorts, SingleUsbCableIsComOneWithoutAnySetting) {
    const FakeDevDir dev({"ttyS0", "ttyS1", "ttyACM0"});
    const ComPortMap map(dev.path(), env({}));
    // ttyACM0 counts as a USB adapter, so it goes ahead of both ttyS ports.
    EXPECT_EQ(map.mapping(1).device, dev.dev("ttyACM0"));
    EXPECT_EQ(map.mapping(2).device, dev.dev("ttyS0"));
}

TEST(ComPorts, EnvironmentOverridesOneItemOnly) {
    const FakeDevDir dev({"ttyUSB0", "ttyS0", "ttyS1"});
    const ComPortMap map(dev.path(), env({{"ZAT_COM1", "/tmp/pty-a"},
                                          {"ZAT_COM3", "ttyS1"},
                                          {"ZAT_COM4", "   "},
                                          {"ZAT_COM16", " /dev/ttyUSB7 "}}));
    using S = Mapping::Source;
    // An absolute path is taken as it stands, even outside the device directory.
    EXPECT_EQ(map.mapping(1).device, "/tmp/pty-a");
    EXPECT_EQ(map.mapping(1).source, S::Override);
    // Items that are not overridden keep their place in the automatic list.
    EXPECT_EQ(map.mapping(2).device, dev.dev("ttyS0"));
    EXPECT_EQ(map.mapping(2).source, S::BuiltIn);
    // A bare name is a name in the device directory.
    EXPECT_EQ(map.mapping(3).device, dev.dev("ttyS1"));
    EXPECT_EQ(map.mapping(3).source, S::Override);
    // A blank variable counts as unset; there is no fourth automatic device.
    EXPECT_EQ(map.mapping(4).source, S::None);
    // Blanks around the value are trimmed.
    EXPECT_EQ(map.mapping(16).device, "/dev/ttyUSB7");
}

TEST(ComPorts, ToolTipNamesTheDeviceAndTheVariable) {
    const FakeDevDir dev({"ttyUSB0", "ttyS0"});
    const ComPortMap map(dev.path(), env({{"ZAT_COM3", "/tmp/pty-b"}}));
    // The tip starts "COM1: = " and the device, says it is USB and names the variable to set.
    const QString usb = map.toolTip(1);
    EXPECT_TRUE(usb.startsWith("COM1: = " + dev.dev("ttyUSB0"))) << usb.toStdString();
    EXPECT_TRUE(usb.contains("USB")) << usb.toStdString();
    EXPECT_TRUE(usb.contains("ZAT_COM1=")) << usb.toStdString();
    EXPECT_TRUE(map.toolTip(2).contains(dev.dev("ttyS0")));
    EXPECT_TRUE(map.toolTip(3).contains("/tmp/pty-b"));
    EXPECT_TRUE(map.toolTip(3).contains("ZAT_COM3"));
    // An unmapped item still names the variable that would map it.
    const QString none = map.toolTip(9);
    EXPECT_TRUE(none.startsWith("COM9:")) << none.toStdString();
    EXPECT_TRUE(none.contains("ZAT_COM9=")) << none.toStdString();
}

TEST(ComPorts, PluggedInCableIsFoundAtTheNextLookUp) {
    QTemporaryDir dir;
    const ComPortMap map(dir.path(), env({}));
    EXPECT_EQ(map.mapping(1).source, Mapping::Source::None);
    QFile f(QDir(dir.path()).filePath("ttyUSB0"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is created after the map was built and is still found, so the map keeps no stored
    // list.
    EXPECT_EQ(map.mapping(1).device, QDir(dir.path()).filePath("ttyUSB0"));
}

}  // namespace
}  // namespace zat::com_ports
