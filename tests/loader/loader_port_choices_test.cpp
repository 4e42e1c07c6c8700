// The loader's port controls remembered between runs.
#include "loader_port_choices.h"

#include "loader_fixture.h"

namespace zat::test {
namespace {

// Empty files named like serial devices are made in a temporary folder before the loader starts,
// so the port map built on that folder has devices to choose from.
class LoaderPortChoices : public LoaderFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dev.isValid());
        for (const char* name : {"ttyACM0", "ttyS0", "ttyS1"}) {
            QFile f(dev.filePath(QString::fromLatin1(name)));
            // Opening for writing creates the empty file, and the QFile closes it when it goes out
            // of scope at the end of each pass.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        loader.start();
    }

    QTemporaryDir dev;
    // The map is declared after dev, so it is built from a folder that already exists. Its
    // environment lookup answers nothing for every name.
    com_ports::ComPortMap map{dev.path(), [](const QString&) { return QString(); }};
};

TEST_F(LoaderPortChoices, ChoicesComeBackAndTheModemBoxSetsItsSettings) {
    RememberedChoices c;
    c.modem = true;
    c.flow = 3;
    c.portNumber = 3;
    c.portDevice = dev.filePath("ttyS1");
    c.dialNumber = QStringLiteral("+380671234567");
    loader::applyPortChoices(loader, c, map);
    EXPECT_TRUE(form().Check_csd_mode.checked());
    EXPECT_EQ(form().txtComSet.text(), loader::text::kCsdSettings);
    EXPECT_EQ(form().Combo_com.listIndex(), 3);
    // The port list goes by the remembered device and not by portNumber: ttyS1 lands on item 2,
    // while Combo_com takes the flow value 3.
    EXPECT_EQ(form().cmbPort.listIndex(), 2);
    EXPECT_EQ(form().Text_zat_phone.text(), QStringLiteral("+380671234567"));

    RememberedChoices back;
    loader::takePortChoices(loader, back, map);
    EXPECT_TRUE(back.modem);
    EXPECT_EQ(back.flow, 3);
    EXPECT_EQ(back.portDevice, c.portDevice);
    EXPECT_EQ(back.dialNumber, c.dialNumber);

    // The adapter is gone next time: the default COM1:.
    ASSERT_TRUE(QFile::remove(dev.filePath("ttyS1")));
    // Moving the list off item 0 first means the check below can only pass if applying the choices
    // put it back on the default.
    form().cmbPort.setListIndex(1);
    loader::applyPortChoices(loader, back, map);
    EXPECT_EQ(form().cmbPort.listIndex(), 0);
}

}  // namespace
}  // namespace zat::test
