/*
 * Tests the loader's firmware transfer. The pure arithmetic of FirmwareTransfer is checked
 * directly: unit count from header bytes, progress text, and the check of a file against a device
 * variant. Whole transfers are run by TransferTest. In them a LoadingDevice on the fake port
 * announces "UH" or "UN", then answers the header and each block. After the announcement the
 * loader writes "u", the four header bytes one per write, and then blocks of kBlockBytes in file
 * order, one block per write. Checks read the written bytes, the device's block count, button
 * captions, error labels and the single closing message. Files that cannot go whole are refused
 * before even the "u" is written.
 */
#include "firmware_transfer.h"

#include <gtest/gtest.h>

#include "loader_fixture.h"
#include "loading_device.h"

using namespace zat;
using namespace zat::test;
using loader::FirmwareTransfer;

namespace {

// The number of file bytes per block; each block carries 8 units, so 248 units take 31 blocks.
constexpr int kBlock = FirmwareTransfer::kBlockBytes;

// A header that gives 248 units: 31 blocks.
QByteArray firmware248(int dataBytes) {
    // Header bytes 0 and 2 are the only inputs to unitCount; the file is followed by dataBytes of
    // data after its four header bytes.
    return firmwareFile(0xF0, 0x01, dataBytes);
}

// A header that gives 8 units: one block.
QByteArray firmware8(int dataBytes) {
    return firmwareFile(0x01, 0x00, dataBytes);
}

// Adds a LoadingDevice on the fixture's clock and port, and the steps of one full transfer.
class TransferTest : public LoaderFixture {
  protected:
    // Opens the port, lets the device announce itself and clicks the transfer button.
    const FirmwareTransfer::Report& transfer(const QByteArray& file) {
        writeFile(QStringLiteral("fw.u"), file);
        startAndOpenPort();
        // The device's announcement comes 100 ms after the port opens, which starts the handshake.
        device.announceAfter(100);
        // The file dialog will answer with this path when the button asks for a file.
        dialogs.queueFile(path(QStringLiteral("fw.u")));
        loader.clickOpenFile();
        // The report is read after clickOpenFile returns, by then the transfer has ended one way
        // or another.
        return loader.transfer().report();
    }

    // The idle state after any end: the starting caption, an enabled button, and no transfer
    // running.
    void expectIdleButton() {
        EXPECT_EQ(form().Command_open_file_.caption(), QStringLiteral("Открыть и отправить файл"));
        EXPECT_TRUE(form().Command_open_file_.enabled());
        EXPECT_FALSE(loader.transfer().running());
    }

    LoadingDevice device{clock, port, "UH"};
};

}  // namespace

// The table fixes the results at both ends of the range, 0 and 255, including byte pairs whose sum
// passes 255, so any change to the arithmetic shows here.
TEST(TransferArithmetic, UnitCountFromHeaderBytesZeroAndTwo) {
    struct Case {
        unsigned char b0, b2;
        int units;
    };
    for (const Case& c :
         {Case{0x10, 0xE8, 255}, Case{0xF0, 0x01, 248}, Case{0x00, 0x00, 7}, Case{0x09, 0x00, 16},
          Case{0xF9, 0x00, 0}, Case{0xFF, 0xF9, 255}, Case{0x80, 0x80, 7}}) {
        EXPECT_EQ(FirmwareTransfer::unitCount(c.b0, c.b2), c.units)
            << int(c.b0) << " " << int(c.b2);
    }
}

// The percentage rounds halves up: 8 of 248 is 3.2 % and gives 3, and 1 of 200 is exactly 0.5 %
// and gives 1. 1 of 201 falls just under half, and a result of 0 is written with no digits between
// the label and the percent sign.
TEST(TransferArithmetic, ProgressTextRoundsHalvesUpAndWritesNoDigitsForZero) {
    const QString p = QStringLiteral("Загружено: ");
    struct Case {
        int sent, count;
        const char16_t* text;
    };
    for (const Case& c : {Case{8, 248, u"Загружено: 3 %"}, Case{1, 200, u"Загружено: 1 %"},
                          Case{1, 201, u"Загружено:  %"}, Case{0, 248, u"Загружено:  %"},
                          Case{124, 248, u"Загружено: 50 %"}, Case{248, 248, u"Загружено: 100 %"},
                          Case{16, 16, u"Загружено: 100 %"}, Case{240, 247, u"Загружено: 97 %"}}) {
        EXPECT_EQ(FirmwareTransfer::progressText(p, c.sent, c.count), QString::fromUtf16(c.text))
            << c.sent << "/" << c.count;
    }
}

TEST_F(TransferTest, ThirtyOneBlocksGoOutInFileOrderAndTheButtonShowsTheProgress) {
    const QByteArray file = firmware248(31 * kBlock);
    auto captions = recordCaptions(form().Command_open_file_);
    // The caption recorder starts before the transfer, so it sees every caption the button takes.
    const auto& r = transfer(file);

    EXPECT_EQ(r.end, FirmwareTransfer::End::Done);
    EXPECT_FALSE(r.variantUN);
    EXPECT_EQ(r.unitCount, 248);
    EXPECT_EQ(r.unitsSent, 248);
    EXPECT_EQ(device.blockWrites(), 31);
    // "u", the two header pairs and every block, byte for byte and nothing else.
    EXPECT_EQ(port.writtenBytes(), QByteArray("u") + file);
    // The header goes out one byte per write, each block in one write.
    ASSERT_EQ(port.written().size(), 5u + 31u);
    // Five single-byte writes come first, "u" and the four header bytes, followed by one write per
    // block.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(port.written()[i].bytes.size(), 1);
    for (size_t i = 5; i < port.written().size(); ++i)
        EXPECT_EQ(port.written()[i].bytes.size(), kBlock);

    // From the start of the window: idle, waiting, header accepted, then the progress.
    ASSERT_GE(captions->size(), 6u);
    EXPECT_EQ(captions->at(0), QStringLiteral("Открыть и отправить файл"));
    EXPECT_EQ(captions->at(1), QStringLiteral("Ожидаю ответ ..."));
    EXPECT_EQ(captions->at(2), QStringLiteral("Соединение установлено ..."));
    // 8 of 248 units after the first block gives 3 %, and 16 of 248 after the second gives 6 %.
    EXPECT_EQ(captions->at(3), QStringLiteral("Загружено: 3 %"));
    EXPECT_EQ(captions->at(4), QStringLiteral("Загружено: 6 %"));
    EXPECT_EQ(captions->at(captions->size() - 2), QStringLiteral("Загружено: 100 %"));
    // Three captions before the data, one per block, and the idle caption again at the end.
    EXPECT_EQ(captions->size(), 3u + 31u + 1u);
    expectIdleButton();
    EXPECT_TRUE(form().Label5.visible());
    EXPECT_TRUE(form().Label6.visible());
    // Both error counters show 0 when no block needed a retry.
    EXPECT_EQ(form().Label_flash_error.caption(), QStringLiteral("0"));
    EXPECT_EQ(form().Label_data_cable_error.caption(), QStringLiteral("0"));
    // The end is said in words, not only by the button going back to idle.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Прошивка загружена: устройство приняло 248 из 248 единиц (блоков "
                             "записано: 31, ошибок записи: 0, ошибок связи: 0)"));
    EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::Information);
}

TEST_F(TransferTest, HandshakeFindsTheVariantAnywhereInTheReceivedText) {
    // The explicit length keeps the leading NUL; the announcement's other bytes around "UN" do not
    // stop it being found.
    device.setAnnounce(QByteArray("\x00zUNq", 5));
    // A "UN" device leaves 16 of the header's units here, which is two blocks of 8.
    const auto& r = transfer(firmwareFile(0x09, 0x08, 3 * kBlock));  // 16 + 8 units, UN: 16
    EXPECT_TRUE(r.variantUN);
    EXPECT_EQ(r.unitCount, 16);
    EXPECT_EQ(device.blockWrites(), 2);
}

// A "UN" device takes 8 units fewer: 248 becomes 240, which is 30 blocks.
TEST_F(TransferTest, UnDeviceStopsAtTwoHundredFortyUnits) {
    device.setAnnounce("UN");
    const QByteArray file = firmware248(31 * kBlock);
    const auto& r = transfer(file);
    EXPECT_TRUE(r.variantUN);
    EXPECT_EQ(r.unitCount, 240);
    EXPECT_EQ(r.unitsSent, 240);
    EXPECT_EQ(device.blockWrites(), 30);
    // The 31st block stays in the file unsent.
    EXPECT_EQ(port.writtenBytes(), QByteArray("u") + file.left(4 + 30 * kBlock));
    expectIdleButton();
}

// What goes out and what is reported for the units a header announces, the whole blocks
// behind it and the device's variant.
TEST_F(TransferTest, TheBlocksTheUnitsNeedGoOutAndNoMore) {
    // says is a piece of the closing message, present both in the done cases and in the refused
    // ones.
    struct Case {
        const char* what;
        QByteArray file;
        QByteArray announce;
        int blocksSent;  // -1: refused before anything is sent
        int unitCount;
        const char16_t* says;
    };
    const std::vector<Case> cases = {
        // More data than the units need, even a cut block behind them, stays unsent.
        {"248 units, 35 blocks and 77 bytes, UH", firmware248(35 * kBlock + 77), "UH", 31, 248,
         u"устройство приняло 248 из 248 единиц"},
        {"248 units, 35 blocks and 77 bytes, UN", firmware248(35 * kBlock + 77), "UN", 30, 240,
         u"устройство приняло 240 из 240 единиц"},
        // 20 units take two blocks and a part of a third: three blocks, then it is done.
        {"20 units, 5 blocks", firmwareFile(0x0D, 0x00, 5 * kBlock), "UH", 3, 20,
         u"устройство приняло 24 из 20 единиц"},
        // More units than any device takes: refused once the device has announced itself,
        // before the "u" that answers it.
        {"255 units, 32 blocks, UH", firmwareFile(0xF8, 0x00, 32 * kBlock), "UH", -1, 0,
         u"В заголовке файла прошивки 255 единиц, а устройство принимает не больше 248"},
        {"255 units, 32 blocks, UN", firmwareFile(0xF8, 0x00, 32 * kBlock), "UN", -1, 0,
         u"255 единиц, а устройство принимает не больше 248"},
        {"249 units, 32 blocks, UN", firmwareFile(0xF1, 0x01, 32 * kBlock), "UN", -1, 0,
         u"249 единиц, а устройство принимает не больше 248"},
    };
    // Each case builds its own clock, port, dialogs, loader and device, so one case's writes and
    // messages cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimClock clock;
        FakeSerialPort port(clock);
        ScriptedDialogs dialogs;
        loader::Loader loader(port, clock, dialogs, dir.path());
        LoadingDevice device(clock, port, c.announce);
        writeFile(QStringLiteral("fw.u"), c.file);
        loader.start();
        // clickCmd(0) opens the port, as startAndOpenPort does for TransferTest.
        loader.clickCmd(0);
        device.announceAfter(10);
        dialogs.queueFile(path(QStringLiteral("fw.u")));
        loader.clickOpenFile();

        const auto& r = loader.transfer().report();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const QString said = dialogs.messages()[0].text;
        EXPECT_TRUE(said.contains(QString::fromUtf16(c.says))) << said.toStdString();
        // A refused file writes nothing at all, not even the "u".
        if (c.blocksSent < 0) {
            EXPECT_EQ(r.end, FirmwareTransfer::End::Failed);
            EXPECT_EQ(port.writtenBytes(), QByteArray());
            EXPECT_TRUE(said.contains(QStringLiteral("Ничего не отправлено")));
        } else {
            EXPECT_EQ(r.end, FirmwareTransfer::End::Done);
            EXPECT_EQ(r.unitCount, c.unitCount);
            EXPECT_EQ(device.blockWrites(), c.blocksSent);
            // Exactly "u", the header and the blocks the units needed; the rest of the file is
            // never sent.
            EXPECT_EQ(port.writtenBytes(),
                      QByteArray("u") + c.file.left(4 + c.blocksSent * kBlock));
        }
        EXPECT_TRUE(loader.form().Command_open_file_.enabled());
    }
}

// 16 units are two blocks of 8; the three further blocks in the file stay unsent.
TEST_F(TransferTest, UnitCountOfSixteenEndsAfterTwoBlocks) {
    const QByteArray file = firmwareFile(0x09, 0x00, 5 * kBlock);
    const auto& r = transfer(file);
    EXPECT_EQ(r.unitCount, 16);
    EXPECT_EQ(device.blockWrites(), 2);
    EXPECT_EQ(port.writtenBytes(), QByteArray("u") + file.left(4 + 2 * kBlock));
    expectIdleButton();
}

TEST_F(TransferTest, FlashErrorsAreCountedAndTheNextBlockFollows) {
    // The three "FA" replies are counted as flash errors without resending; the fourth reply,
    // "Ok", accepts the block.
    device.queueBlockReplies({"FA", "FA", "FA", "Ok"});
    auto flash = recordCaptions(form().Label_flash_error);
    const auto& r = transfer(firmwareFile(0x09, 0x00, 2 * kBlock));

    EXPECT_EQ(r.flashErrors, 3);
    EXPECT_EQ(r.linkErrors, 0);
    EXPECT_EQ(device.blockWrites(), 2);  // no block was sent twice
    // The label steps through each count, starting from 0.
    EXPECT_EQ(*flash, (std::vector<QString>{"0", "1", "2", "3"}));
    EXPECT_EQ(form().Label_flash_error.caption(), QStringLiteral("3"));
    expectIdleButton();
}

TEST_F(TransferTest, FlashErrorArrivingTogetherWithOkIsCountedAndTheBlockAccepted) {
    // Both replies arrive in one read: the error is still counted and the block still accepted.
    device.queueBlockReplies({"FAOk"});
    const auto& r = transfer(firmwareFile(0x09, 0x00, 2 * kBlock));
    EXPECT_EQ(r.flashErrors, 1);
    EXPECT_EQ(device.blockWrites(), 2);
    EXPECT_EQ(r.end, FirmwareTransfer::End::Done);
}

// "RE" makes the loader send the same block again, byte for byte, and counts a link error.
TEST_F(TransferTest, DamagedBlockIsSentAgainUnchanged) {
    device.queueBlockReplies({"RE"});
    const QByteArray file = firmwareFile(0x09, 0x00, 2 * kBlock);
    const auto& r = transfer(file);

    EXPECT_EQ(r.linkErrors, 1);
    EXPECT_EQ(form().Label_data_cable_error.caption(), QStringLiteral("1"));
    // The five header writes, then the first block twice and the second block once.
    ASSERT_EQ(port.written().size(), 5u + 3u);
    const QByteArray first = file.mid(4, kBlock);
    EXPECT_EQ(port.written()[5].bytes, first);
    EXPECT_EQ(port.written()[6].bytes, first);
    EXPECT_EQ(port.written()[7].bytes, file.mid(4 + kBlock, kBlock));
    // The device stores only two blocks; the damaged copy does not count as one.
    EXPECT_EQ(device.blocks().size(), 2);
}

TEST_F(TransferTest, AFileThatCannotGoWholeIsRefusedBeforeAnythingOfItIsSent) {
    struct Case {
        const char* what;
        QByteArray file;
        QByteArray announce;
        QByteArray wire;  // everything the loader writes
        const char16_t* says;
    };
    // wire is empty in every case, since the check happens before the "u" that would answer the
    // announcement.
    const std::vector<Case> cases = {
        {"empty", QByteArray(), "UH", "", u"пуст"},
        {"one byte", QByteArray("\xF0", 1), "UH", "", u"короче своего заголовка"},
        {"three bytes", QByteArray("\xF0\x00\x01", 3), "UH", "", u"короче своего заголовка"},
        {"no units", firmwareFile(0xF9, 0x00, kBlock), "UH", "", u"нечего загружать"},
        // A "UN" device keeps 8 units: a header of 8 or fewer leaves it nothing.
        {"8 units, UN", firmwareFile(0x01, 0x00, kBlock), "UN", "", u"UN, которое оставляет 8"},
        {"7 units, UN", firmwareFile(0x00, 0x00, kBlock), "UN", "", u"нечего загружать"},
        // 248 units take 30 blocks on a "UN" device, 31 on a "UH" one.
        {"last block cut, UH", firmware248(30 * kBlock + 500), "UH", "",
         u"нужно 31 блоков, а в файле 30 и ещё 500 байт"},
        {"29 blocks", firmware248(29 * kBlock + 1039), "UN", "",
         u"нужно не меньше 30 блоков, а в файле 29 и ещё 1039 байт"},
        // 16 units in less than one block: too few even for a "UN" device's 8.
        {"16 units, one block cut, UN", firmwareFile(0x09, 0x00, kBlock - 1), "UN", "",
         u"не меньше 1 блоков, а в файле 0"},
        // 16 units in one block are enough for "UN" only: refused once "UH" has announced.
        {"16 units, one block, UH", firmwareFile(0x09, 0x00, kBlock), "UH", "",
         u"в заголовке 16 единиц, для них нужно 2 блоков, а в файле 1"},
        {"248 units, 30 blocks", firmware248(30 * kBlock), "UH", "", u"нужно 31 блоков"},
    };
    // Each case runs on its own clock, port and loader, as in the table above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimClock clock;
        FakeSerialPort port(clock);
        ScriptedDialogs dialogs;
        loader::Loader loader(port, clock, dialogs, dir.path());
        LoadingDevice device(clock, port, c.announce);
        writeFile(QStringLiteral("short.u"), c.file);
        loader.start();
        loader.clickCmd(0);
        device.announceAfter(10);
        dialogs.queueFile(path(QStringLiteral("short.u")));
        loader.clickOpenFile();

        // An empty write record shows the file was refused before the first byte.
        EXPECT_EQ(port.writtenBytes(), c.wire);
        EXPECT_EQ(device.blockWrites(), 0);
        EXPECT_EQ(loader.transfer().report().end, FirmwareTransfer::End::Failed);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].text.contains(QString::fromUtf16(c.says)))
            << dialogs.messages()[0].text.toStdString();
        EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("Ничего не отправлено")));
        // After a refusal the button is usable again, so another file can be chosen.
        EXPECT_TRUE(loader.form().Command_open_file_.enabled());
    }
}

// The variant is the device's, or Unknown when the file is checked before any announcement.
// blocksNeeded is 0 wherever the check stops before counting blocks.
TEST(TransferArithmetic, AFileIsCheckedAgainstWhatTheDeviceWillTake) {
    using Fault = FirmwareTransfer::FileFault;
    using V = FirmwareTransfer::Variant;
    struct Case {
        qint64 size;
        int announced;
        V variant;
        Fault fault;
        qint64 blocksNeeded;
    };
    // Builds the Layout a file of that size would give. Under 4 bytes the unit and block fields
    // keep their defaults; otherwise the data after the four header bytes splits into whole blocks
    // and trailing bytes. For example, 4 + kBlock + 1 gives one block and one trailing byte.
    auto layout = [](qint64 size, int announced) {
        loader::FirmwareFile::Layout l;
        l.size = size;
        if (size >= 4) {
            l.announcedUnits = announced;
            l.wholeBlocks = (size - 4) / kBlock;
            l.trailingBytes = (size - 4) % kBlock;
        }
        return l;
    };
    // Units need a block per 8: 9 units on "UH" need 2 blocks, 20 need 3. With Unknown the smaller
    // need of the two variants is asked: 30 blocks for 248 units, and for 8 units, where "UN" has
    // nothing to send, no blocks at all.
    for (const Case& c : {
             Case{0, 0, V::Unknown, Fault::Empty, 0},
             Case{3, 0, V::UH, Fault::NoHeader, 0},
             Case{4, 0, V::Unknown, Fault::NothingToLoad, 0},
             Case{4 + kBlock, 8, V::UH, Fault::None, 1},
             Case{4 + kBlock, 8, V::Unknown, Fault::None, 0},  // a "UH" device takes it
             Case{4 + kBlock, 8, V::UN, Fault::NothingToLoad, 0},
             Case{4 + kBlock + 1, 8, V::UH, Fault::None, 1},  // an odd last byte is dropped
             Case{4 + kBlock + 2, 8, V::UH, Fault::None, 1},  // data beyond the units stays
             Case{4 + kBlock, 9, V::UH, Fault::TooFewBlocks, 2},
             Case{4 + kBlock, 16, V::UN, Fault::None, 1},
             Case{4 + 35 * kBlock + 77, 248, V::UH, Fault::None, 31},
             Case{4 + 30 * kBlock + 1039, 248, V::UH, Fault::TooFewBlocks, 31},
             Case{4 + 30 * kBlock, 248, V::UN, Fault::None, 30},
             Case{4 + 30 * kBlock, 248, V::Unknown, Fault::None, 30},
             Case{4 + 29 * kBlock, 248, V::Unknown, Fault::TooFewBlocks, 30},
             Case{4 + 3 * kBlock, 20, V::UH, Fault::None, 3},
             // Beyond the limit of either variant, whatever the file holds.
             Case{4 + 32 * kBlock, 249, V::Unknown, Fault::TooManyUnits, 0},
             Case{4 + 32 * kBlock, 255, V::UH, Fault::TooManyUnits, 0},
             Case{4 + 32 * kBlock, 255, V::UN, Fault::TooManyUnits, 0},
         }) {
        // Only the layout and the variant are checked here; no port or device is involved.
        const auto check = FirmwareTransfer::checkFile(layout(c.size, c.announced), c.variant);
        EXPECT_EQ(check.fault, c.fault) << c.size << " " << c.announced << " " << int(c.variant);
        EXPECT_EQ(check.blocksNeeded, c.blocksNeeded) << c.size << " " << c.announced;
    }
}

TEST_F(TransferTest, ALineLostMidTransferEndsItAtOnceAndGivesThePortControlsBack) {
    // The port reports the line lost at 150 ms, partway through the 31 blocks.
    port.loseLineLater(150, QStringLiteral("Связь с портом COM1 потеряна"));
    const auto& r = transfer(firmware248(31 * kBlock));
    EXPECT_EQ(r.end, FirmwareTransfer::End::Failed);
    EXPECT_GT(r.unitsSent, 0);
    EXPECT_LT(r.unitsSent, 248);
    // The clock stops at the moment of the loss, with no answer wait or time limit run out
    // afterwards.
    EXPECT_EQ(clock.nowMs(), 150);  // not a moment of waiting for the device after the loss
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // Said as a line lost while idle is, with what to do about the transfer.
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Связь с портом COM1 потеряна.\nПрошивка не загружена. Проверьте "
                             "кабель, снова откройте порт и отправьте файл ещё раз."));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#8021"));
    EXPECT_EQ(form().Command_open_file_.caption(), QStringLiteral("Открыть и отправить файл"));
    // The port controls are usable again; the transfer button waits until a port is open.
    EXPECT_FALSE(form().Command_open_file_.enabled());  // until the port is open again
    for (const model::Element* c : std::initializer_list<const model::Element*>{
             &form().Cmd(0), &form().cmbPort, &form().Combo_com, &form().Check_csd_mode,
             &form().txtComSet})
        EXPECT_TRUE(c->enabled()) << c->fullName().toStdString();
    // The port opens again once the cable is back.
    loader.clickCmd(0);
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(form().Command_open_file_.enabled());
}

TEST_F(TransferTest, OddLastByteIsDroppedAndTheBlockBeforeItSent) {
    // 8 units fill one block; the single extra byte after it is not sent.
    const QByteArray file = firmware8(kBlock + 1);
    transfer(file);
    EXPECT_EQ(port.writtenBytes(), QByteArray("u") + file.left(4 + kBlock));
}

TEST_F(TransferTest, FileDialogAsksForFirmwareFilesAndCancelEndsSilently) {
    startAndOpenPort();
    // An empty path is a cancelled dialog: no announcement is waited for, nothing is written, and
    // no message is shown.
    dialogs.queueFile(QString());
    loader.clickOpenFile();

    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& req = dialogs.shown()[0].request;
    // The file is asked for to open, not to save, with no proposed name, and it must already
    // exist.
    EXPECT_EQ(req.filter, QStringLiteral(" Input Files (*.u)|*.u|"));
    EXPECT_TRUE(req.proposedName.isEmpty());
    EXPECT_TRUE(req.mustExist);
    EXPECT_FALSE(req.save);
    EXPECT_TRUE(port.written().empty());
    expectIdleButton();
}

TEST_F(TransferTest, FileThatCannotBeOpenedEndsThroughTheErrorPath) {
    startAndOpenPort();
    // The device announces, yet no "u" answers it, since the file fails to open first.
    device.announceAfter(10);
    dialogs.queueFile(path(QStringLiteral("gone.u")));
    loader.clickOpenFile();

    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("gone.u")));
    EXPECT_EQ(loader.transfer().report().end, FirmwareTransfer::End::Failed);
    EXPECT_EQ(port.writtenBytes(), QByteArray());  // the file is looked at before anything is sent
    expectIdleButton();
}

TEST_F(TransferTest, HeaderAnswerMustBeExactlyOk) {
    writeFile(QStringLiteral("fw.u"), firmware8(kBlock));
    startAndOpenPort();
    // Plays the device by hand. "Ok" answers the "u", but once three bytes have gone out, the "u"
    // and the first header pair, the reply is "Ok." instead.
    port.setOnTransmit([this](const QByteArray& b) {
        if (b == "u") port.feedLater(5, "Ok");
        if (port.writtenBytes().size() == 3) port.feedLater(5, "Ok.");  // not exactly "Ok"
    });
    // The announcement comes without a LoadingDevice, straight into the port's input.
    port.feedLater(10, "UH");
    // A 5000 ms limit makes the wait after the wrong answer end instead of blocking forever.
    loader.transfer().setOptions({5000});
    dialogs.queueFile(path(QStringLiteral("fw.u")));
    loader.clickOpenFile();

    // A reply that only starts with "Ok" is not taken as acceptance, so the transfer stops after
    // the first pair.
    EXPECT_EQ(port.writtenBytes().size(), 3);  // the second pair never went out
    EXPECT_EQ(loader.transfer().report().end, FirmwareTransfer::End::Failed);
    expectIdleButton();
}

TEST_F(TransferTest, SilentDeviceKeepsTheTransferWaitingWithoutATimeLimit) {
    writeFile(QStringLiteral("fw.u"), firmware8(kBlock));
    startAndOpenPort();
    dialogs.queueFile(path(QStringLiteral("fw.u")));
    // The wait blocks on the clock with nothing left to happen: the simulated clock
    // reports a wait that could never end instead of hanging.
    EXPECT_THROW(loader.clickOpenFile(), std::logic_error);
}

// "RE" to every block: the resends go on only until the transfer's whole time is up.
TEST_F(TransferTest, ADeviceThatAnswersReForeverEndsTheTransferAtItsDeadline) {
    // Far more "RE" replies are queued than the transfer can use before its deadline, so only the
    // deadline can end it.
    for (int k = 0; k < 20000; ++k) device.queueBlockReplies({"RE"});
    FirmwareTransfer::Options options;
    options.answerTimeoutMs = 3000;
    // The deadline is an absolute clock time, 10 s from now, for the whole transfer; the answer
    // timeout limits each single wait.
    options.deadlineMs = clock.nowMs() + 10000;
    loader.transfer().setOptions(options);
    const auto& r = transfer(firmware8(kBlock));
    EXPECT_EQ(r.end, FirmwareTransfer::End::Failed);
    EXPECT_EQ(r.errorNumber, FirmwareTransfer::kTimeUp);
    // Over a hundred resends before the deadline shows the resends are not capped by a count.
    EXPECT_GT(r.linkErrors, 100);
    EXPECT_LE(clock.nowMs(), options.deadlineMs + 10);
}

TEST_F(TransferTest, TimeLimitEndsAWaitForASilentDevice) {
    loader.transfer().setOptions({3000});
    device.goSilent();
    transfer(firmware8(kBlock));
    EXPECT_EQ(loader.transfer().report().end, FirmwareTransfer::End::Failed);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Устройство не отвечает"));
    // The announcement comes at 100 ms and the "u" goes out then. The silent device lets the 3000
    // ms answer limit run out, ending the transfer at 3100 ms.
    EXPECT_EQ(clock.nowMs(), 100 + 3000);  // "u" after the announcement, then 3 s of silence
    expectIdleButton();
}
