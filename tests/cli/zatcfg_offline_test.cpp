/*
 * Runs the built zatcfg program as a separate process and checks its exit codes, its standard
 * output and error, and the files it leaves behind. Each ZatcfgTest first has zatcfg write a
 * factory file into a fresh temporary folder. The tests then drive the factory, dump, set, diff
 * and report commands against that file and against copies edited by hand or by set. A few tests
 * start the process with a file-size limit or point its output at a device or a pipe, to see how
 * write failures end. The escape tests call escapeValue and unescapeValue directly instead of
 * going through the program.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>

#include "cli_command.h"
#include "configuration_parameters.h"
#include "gprs_file_format.h"
#include "pdf_text.h"
#include "sim_process.h"

namespace zat::cli {
namespace {

using test::ProcessOutcome;
using test::readBytes;

// zatcfg as an installer runs it, in a folder of its own.
ProcessOutcome zatcfg(const QStringList& args, const QString& workingDir) {
    // ZAT_BINARY_DIR comes from the build, so the test runs the zatcfg binary that was just built,
    // not one found on the PATH.
    return test::runProcess(QStringLiteral(ZAT_BINARY_DIR "/configurator/cli/zatcfg"), args,
                            workingDir);
}

// A failed open stops this helper before anything is written. Because gtest's ASSERT only returns
// from the enclosing function, the calling test carries on with the file as it was.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Splitting text that ends in a newline leaves one empty element at the end, and that element is
// dropped here. For example "a\nb\n" gives ["a","b"], and empty output gives an empty list rather
// than [""].
QStringList lines(const QByteArray& text) {
    QStringList l = QString::fromUtf8(text).split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Every test gets its own QTemporaryDir, so the files one test edits never reach another test.
// SetUp fails the test unless the factory command exits with 0 and prints nothing to standard
// error.
class ZatcfgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const ProcessOutcome r =
            zatcfg({QStringLiteral("factory"), QStringLiteral("-o"), factory}, dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_TRUE(r.err.isEmpty());
    }

    ProcessOutcome run(const QStringList& args) { return zatcfg(args, dir.path()); }

    // EXPECT rather than ASSERT, so a failed dump still returns whatever lines it printed and the
    // caller's own checks report what is missing.
    QStringList dump(const QString& file) {
        const ProcessOutcome r = run({QStringLiteral("dump"), file});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return lines(r.out);
    }

    // dir must be declared before factory, because members are initialised in the order they are
    // declared and factory's initialiser calls dir.filePath.
    QTemporaryDir dir;
    QString factory = dir.filePath(QStringLiteral("factory.php"));
};

TEST_F(ZatcfgTest, FactoryWritesTheFactoryImageAndDumpShowsIt) {
    // The image line carries the factory image exactly.
    QFile golden(QStringLiteral(ZAT_TEST_DATA_DIR "/image/factory.hex"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QString image = QString::fromLatin1(golden.readAll().trimmed());
    const QStringList fileLines =
        QString::fromLatin1(readBytes(factory)).split(QStringLiteral("\r\n"));
    // The lines are split on CRLF, and the file ends with one, so a complete file gives five lines
    // plus an empty sixth element.
    ASSERT_EQ(fileLines.size(), 6);
    EXPECT_EQ(fileLines[0], QStringLiteral("<?php"));
    EXPECT_TRUE(
        fileLines[1].startsWith(QStringLiteral("//config for zat-u, Dodarezezir ver.2i0, ")));
    EXPECT_EQ(fileLines[2], QStringLiteral("//SW"));
    // The image line is the factory hex text from the golden file, followed by its checksum,
    // inside an echo of a string that starts with "UI".
    EXPECT_EQ(fileLines[3], QStringLiteral("echo \"UI") + image + files::imageChecksum(image) +
                                QStringLiteral("\";"));
    EXPECT_EQ(fileLines[4], QStringLiteral("?>"));

    // Without -o the same file goes to standard output.
    const ProcessOutcome toStdout = run({QStringLiteral("factory")});
    ASSERT_EQ(toStdout.exitCode, 0);
    // value(3) gives an empty string when the output has fewer lines, so short output fails this
    // comparison instead of indexing out of range.
    EXPECT_EQ(QString::fromLatin1(toStdout.out).split(QStringLiteral("\r\n")).value(3),
              fileLines[3]);

    const QStringList d = dump(factory);
    // A few factory values of every kind, as the factory table gives them.
    for (const char* expected : {"Check_ring1=1",
                                 "Check_sms8=0",
                                 "Combo_sms1=1",
                                 "Combo_mic=1",
                                 "Combo_out1=1",
                                 "Combo_out2=0",
                                 "Combo_out3=5",
                                 "Check_zero3=1",
                                 "Text_Tmin=-30",
                                 "Text_Tmax=80",
                                 "Text_pin=7q",
                                 "Text_charge1=433",
                                 "Text_charge2=*111#",
                                 "Text_port=80",
                                 "Text_len_beep=60",
                                 "Text_lev_12v=135",
                                 "phone(0)=",
                                 "Text_z(10)=Out3",
                                 "Text_short1=ZONA1",
                                 "MSFlexGrid_z_o(8,7)=v",
                                 "MSFlexGrid_active_unch(0,0)=v",
                                 "MSFlexGrid_sms_command(7,0)=",
                                 "MSFlexGrid_temperature(1,1)=v",
                                 "MSFlexGrid_temperature(1,2)=",
                                 "MSFlexGrid_temperature(2,9)=v",
                                 "MSFlexGrid_inputs_properties(3,10)=v"})
        EXPECT_TRUE(d.contains(QLatin1String(expected))) << expected;
    // Settings sorted by name, then the grid cells (data cells only), Label_version last.
    const qsizetype firstCell = d.indexOf(QRegularExpression(QStringLiteral("MSFlexGrid_.*")));
    // Greater than 0, not just found: ordinary settings must come before the first grid cell for
    // the sort check below to have anything to compare.
    ASSERT_GT(firstCell, 0);
    QStringList names;
    // Only the name part before '=' is compared, so the values play no part in the sort order.
    for (const QString& l : d.mid(0, firstCell)) names << l.section(u'=', 0, 0);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(QStringLiteral("Text_z(8)")) &&
                names.contains(QStringLiteral("phone(9)")));
    // Data cells only, each a mark or empty: no header row or caption column.
    const QRegularExpression cell(QStringLiteral("^MSFlexGrid_\\w+\\((\\d+),(\\d+)\\)=v?$"));
    // d.size() - firstCell - 1 leaves out the last line, Label_version, which is checked
    // separately.
    for (const QString& l : d.mid(firstCell, d.size() - firstCell - 1))
        EXPECT_TRUE(cell.match(l).hasMatch()) << l.toStdString();
    // Row 0 and column 0 hold captions, so no cell of that row or column may appear.
    EXPECT_FALSE(d.filter(QStringLiteral("MSFlexGrid_temperature(0,")).size());
    EXPECT_FALSE(d.filter(QStringLiteral("MSFlexGrid_temperature(1,0)")).size());
    EXPECT_FALSE(d.filter(QStringLiteral("MSFlexGrid_inputs_properties(0,")).size());
    // 8 * 14 = 112 data cells of this grid must be listed, no more and no fewer.
    EXPECT_EQ(d.filter(QStringLiteral("MSFlexGrid_inputs_properties(")).size(), 8 * 14);
    EXPECT_EQ(d.last(), QStringLiteral("Label_version="));
}

TEST_F(ZatcfgTest, SetRunsTheWindowsRulesAndSaves) {
    const QString edited = dir.filePath(QStringLiteral("edited.php"));
    const QByteArray factoryBytes = readBytes(factory);
    // The edits mix a plain value, a grid click and a checkbox, all given on one command line and
    // all saved into one output file.
    ProcessOutcome r = run({QStringLiteral("set"), factory, QStringLiteral("-o"), edited,
                            QStringLiteral("Text_Tmin=-129"),
                            QStringLiteral("click:MSFlexGrid_inputs_properties(5,10)"),
                            QStringLiteral("Text_short2=Back door"), QStringLiteral("Check_gprs=1"),
                            QStringLiteral("Text_gprs_period=12")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readBytes(factory), factoryBytes);  // -o leaves the source alone

    QStringList d = dump(edited);
    EXPECT_TRUE(
        d.contains(QStringLiteral("Text_Tmin=-30")));  // out of range: the field's rule corrects it
    EXPECT_TRUE(d.contains(QStringLiteral("MSFlexGrid_inputs_properties(5,10)=v")));
    // The factory dump has (3,10) marked. After (5,10) is clicked, (3,10) is empty.
    EXPECT_TRUE(d.contains(
        QStringLiteral("MSFlexGrid_inputs_properties(3,10)=")));  // one arming input only
    EXPECT_TRUE(d.contains(QStringLiteral("Text_short2=Back door")));
    EXPECT_TRUE(d.contains(QStringLiteral("Text_gprs_period=12")));

    // Without -o the file itself is rewritten.
    r = run({QStringLiteral("set"), edited, QStringLiteral("Combo_out2=7"),
             QStringLiteral("click:MSFlexGrid_inputs_to_out(2,0)")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    d = dump(edited);
    EXPECT_TRUE(d.contains(QStringLiteral("Combo_out2=7")));
    EXPECT_TRUE(d.contains(QStringLiteral("MSFlexGrid_inputs_to_out(2,0)=v")));

    // Edits run in order: a mode that takes no inputs clears the marks made before it.
    r = run({QStringLiteral("set"), edited, QStringLiteral("Combo_out2=8")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(dump(edited).contains(QStringLiteral("MSFlexGrid_inputs_to_out(2,0)=")));
}

TEST_F(ZatcfgTest, SetNamesEveryCorrectionAndStrictRefusesThem) {
    const QByteArray before = readBytes(factory);
    // Accepted values say nothing; a number written "01" for 1 is no correction.
    ProcessOutcome r = run({QStringLiteral("set"), factory, QStringLiteral("-o"),
                            dir.filePath(QStringLiteral("plain.php")),
                            QStringLiteral("Text_Tmin=-20"), QStringLiteral("Check_gprs=01")});
    // Exit code 0 and an empty standard error: values that stay as given, "01" included, produce
    // no warning.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    const QStringList edits = {QStringLiteral("Text_Tmin=-129"),
                               QStringLiteral("Text_short2=Back door"),
                               QStringLiteral("Text_Tmax=999")};
    r = run(QStringList{QStringLiteral("set"), factory, QStringLiteral("-o"),
                        dir.filePath(QStringLiteral("lenient.php"))} +
            edits);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // SkipEmptyParts drops the empty element after the final newline, so the count is exactly the
    // number of warning lines.
    const QStringList warnings = r.err.split(u'\n', Qt::SkipEmptyParts);
    // Three edits give two warnings: Text_short2 is stored as given, while Text_Tmin and Text_Tmax
    // are both changed by their rules.
    ASSERT_EQ(warnings.size(), 2) << r.err.toStdString();
    // The name, then what the installer sees: the label beside the field and its page.
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("zatcfg: warning: Text_Tmin «")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("(страница «")));
    EXPECT_TRUE(warnings[0].endsWith(QStringLiteral("\"-129\" was corrected to \"-30\"")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("Text_Tmax"))) << warnings[1].toStdString();

    // With no -o, set would rewrite factory itself. --strict must refuse the run before any write,
    // which the byte comparison below checks.
    r = run(QStringList{QStringLiteral("set"), factory, QStringLiteral("--strict")} + edits);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("--strict: the rules corrected Text_Tmin, "
                                      "Text_Tmax; nothing saved")))
        << r.err.toStdString();
    EXPECT_EQ(readBytes(factory), before);
}

TEST_F(ZatcfgTest, DiffListsWhatDiffersAndSaysSoInItsExitCode) {
    const QString other = dir.filePath(QStringLiteral("other.php"));
    ASSERT_EQ(run({QStringLiteral("set"), factory, QStringLiteral("-o"), other,
                   QStringLiteral("Text_short1=Hall"), QStringLiteral("Combo_out3=16")})
                  .exitCode,
              0);

    // Comparing a file with itself must print nothing and exit with 0. Exit code 1 below means the
    // files differ.
    ProcessOutcome r = run({QStringLiteral("diff"), factory, factory});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.isEmpty());

    r = run({QStringLiteral("diff"), factory, other});
    EXPECT_EQ(r.exitCode, 1);
    // One line per differing setting in name order, Combo before Text, each written as old -> new.
    EXPECT_EQ(lines(r.out), (QStringList{QStringLiteral("Combo_out3: 5 -> 16"),
                                         QStringLiteral("Text_short1: ZONA1 -> Hall")}));
}

TEST_F(ZatcfgTest, DiffWithLabelsAddsTheWindowsWordsAndKeepsTheName) {
    const QString other = dir.filePath(QStringLiteral("other.php"));
    ASSERT_EQ(run({QStringLiteral("set"), factory, QStringLiteral("-o"), other,
                   QStringLiteral("Text_short1=Hall")})
                  .exitCode,
              0);
    const ProcessOutcome r =
        run({QStringLiteral("diff"), QStringLiteral("--labels"), factory, other});
    EXPECT_EQ(r.exitCode, 1);
    const QStringList l = lines(r.out);
    ASSERT_EQ(l.size(), 1);
    // With --labels each line keeps the setting name first, then the label beside the field, then
    // the page it is on, then the old and new values.
    EXPECT_EQ(l[0], QStringLiteral("Text_short1 «Текст для коротких СМС при тревоге, вход 1» "
                                   "(страница «ВХОДЫ И ВЫХОДЫ»): ZONA1 -> Hall"));
}

TEST_F(ZatcfgTest, AFileWhoseChecksumIsWrongIsReadWithAWarning) {
    // One image digit changed by hand: the checksum no longer fits the image.
    QByteArray bytes = readBytes(factory);
    // The offset skips the "UI" prefix and lands on one hex character inside the image text.
    // Swapping between 'A' and 'B' changes that character whatever it was.
    const qsizetype digit = bytes.indexOf("UI") + 2 + 2 * 768 + 1;
    bytes[digit] = bytes[digit] == 'A' ? 'B' : 'A';
    const QString edited = dir.filePath(QStringLiteral("edited.php"));
    writeBytes(edited, bytes);

    // Both a reading command and an editing command must still succeed, each giving the same
    // checksum warning naming the file.
    for (const QStringList& args :
         {QStringList{QStringLiteral("dump"), edited},
          QStringList{QStringLiteral("set"), edited, QStringLiteral("-o"),
                      dir.filePath(QStringLiteral("out.php")), QStringLiteral("Text_short2=x")}}) {
        const ProcessOutcome r = run(args);
        SCOPED_TRACE(args[0].toStdString());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("zatcfg: warning: ") + edited +
                                     QStringLiteral(": the checksum written in the file")))
            << r.err.toStdString();
    }
    // The untouched factory file reads with no warning, so the warning above comes from the
    // changed character alone.
    EXPECT_TRUE(run({QStringLiteral("dump"), factory}).err.isEmpty());

    // The warning quotes the file's checksum characters; an escape sequence there must not
    // reach the terminal.
    bytes = readBytes(factory);
    // 2 + 2 * 1024 is past the "UI" prefix and the 2048 image characters, so the escape byte and
    // 'c' replace the first two checksum characters.
    const qsizetype sum = bytes.indexOf("UI") + 2 + 2 * 1024;
    bytes[sum] = '\x1b';
    bytes[sum + 1] = 'c';
    writeBytes(edited, bytes);
    const ProcessOutcome r = run({QStringLiteral("dump"), edited});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The escape byte must appear as the text \x1B inside the quoted checksum, so the raw byte
    // never reaches standard error.
    EXPECT_TRUE(r.err.contains(QStringLiteral("(\\x1Bc)"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(u'\x1b'));
}

TEST_F(ZatcfgTest, FailuresExitNonZeroWithOneLineSayingWhy) {
    const QString factoryText = QString::fromLatin1(readBytes(factory));
    const QString damaged = dir.filePath(QStringLiteral("damaged.php"));
    // The file is cut off 1000 characters after the image starts, so its image line is incomplete.
    writeBytes(damaged,
               factoryText.left(factoryText.indexOf(QStringLiteral("UI")) + 1000).toLatin1());
    const QString noImage = dir.filePath(QStringLiteral("no_image.php"));
    // The header and closing lines are there, but there is no image line at all.
    writeBytes(noImage, "<?php\r\n//SW2i0\r\n?>\r\n");

    // Each case pairs arguments that must fail with a word the one error line has to contain: a
    // file name, a setting name, a usage hint or the reason.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{QStringLiteral("dump"), damaged}, "damaged.php"},
        {{QStringLiteral("dump"), noImage}, "no_image.php"},
        {{QStringLiteral("dump"), dir.filePath(QStringLiteral("missing.php"))}, "missing.php"},
        {{QStringLiteral("diff"), factory, damaged}, "damaged.php"},
        {{QStringLiteral("dump")}, "FILE"},
        {{QStringLiteral("frobnicate")}, "frobnicate"},
        {{}, "--help"},
        {{QStringLiteral("set"), factory, QStringLiteral("Combo_out1=16")}, "Combo_out1"},
        {{QStringLiteral("set"), factory, QStringLiteral("Check_ring1=yes")}, "Check_ring1"},
        {{QStringLiteral("set"), factory, QStringLiteral("Caption=x")}, "Caption"},
        {{QStringLiteral("set"), factory, QStringLiteral("MSFlexGrid_z_o(1,1)=")},
         "click:MSFlexGrid_z_o(1,1)"},
        {{QStringLiteral("set"), factory, QStringLiteral("click:MSFlexGrid_z_o(0,1)")},
         "MSFlexGrid_z_o"},
        {{QStringLiteral("set"), factory, QStringLiteral("Text_gprs_period=5")}, "disabled"},
        {{QStringLiteral("set"), factory, QStringLiteral("Text_short1")}, "NAME=VALUE"},
    };
    const QByteArray factoryBytes = readBytes(factory);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProcessOutcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("zatcfg: "))) << r.err.toStdString();
        // Exactly one newline: the failure is reported on a single line.
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    // Several cases above run set without -o, which would rewrite factory if an edit were
    // accepted.
    EXPECT_EQ(readBytes(factory), factoryBytes);  // a refused edit saves nothing
}

TEST_F(ZatcfgTest, HelpListsTheCommands) {
    const ProcessOutcome r = run({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* synopsis :
         {"factory [-o FILE]", "dump FILE", "set FILE [-o OUT] [--strict] [--from EDITS] EDIT...",
          "diff [--labels] A B"})
        EXPECT_TRUE(r.out.contains(synopsis)) << synopsis;
}

// zatcfg with its files limited to limitBytes (a full disk: the system refuses to let a file
// grow further) and its standard output going to stdoutFile when one is given.
ProcessOutcome zatcfgOnAFullDisk(const QStringList& args, const QString& workingDir,
                                 rlim_t limitBytes, const QString& stdoutFile = {}) {
    // QProcess is used directly instead of test::runProcess, because this helper must change the
    // child's limits before it starts.
    QProcess p;
    p.setWorkingDirectory(workingDir);
    if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
    // The modifier runs in the child after fork and before exec. With SIGXFSZ ignored, a write
    // beyond RLIMIT_FSIZE fails with an error the program can report instead of killing it.
    p.setChildProcessModifier([limitBytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    p.start(QStringLiteral(ZAT_BINARY_DIR "/configurator/cli/zatcfg"), args);
    ProcessOutcome r;
    // After 20 s the child is killed and waited for, and an outcome with nothing read from the
    // process is returned.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A child that dies from a signal is given -1, so it never matches the 0 or 2 the tests
    // expect.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST_F(ZatcfgTest, AFullDiskLeavesTheFileAsItWasAndFails) {
    const QByteArray before = readBytes(factory);
    // The file is over 2000 bytes while the limit below is 1000, so writing a new copy must fail
    // partway.
    ASSERT_GT(before.size(), 2000);
    const ProcessOutcome set =
        zatcfgOnAFullDisk({QStringLiteral("set"), factory, QStringLiteral("-o"), factory,
                           QStringLiteral("Text_short1=Kitchen")},
                          dir.path(), 1000);
    EXPECT_EQ(set.exitCode, 2);
    EXPECT_EQ(readBytes(factory), before) << "the old file is kept whole";
    EXPECT_TRUE(set.err.startsWith(QStringLiteral("zatcfg: cannot write ") + factory +
                                   QStringLiteral(": the file would be larger than allowed; the "
                                                  "file there before is unchanged")))
        << set.err.toStdString();
    // Hidden is included so that a leftover temporary file whose name starts with a dot would also
    // show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("factory.php")})
        << "no temporary file is left";
}

TEST_F(ZatcfgTest, StandardOutputThatCannotBeWrittenIsAFailure) {
    // On Linux every write to /dev/full fails with "no space left on device".
    const QString full = QStringLiteral("/dev/full");
    for (const QStringList& args :
         {QStringList{QStringLiteral("factory")}, QStringList{QStringLiteral("dump"), factory},
          QStringList{QStringLiteral("--help")}}) {
        // RLIM_INFINITY lifts the file limit, so only /dev/full's own refusal makes the write
        // fail.
        const ProcessOutcome r = zatcfgOnAFullDisk(args, dir.path(), RLIM_INFINITY, full);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_EQ(r.err, QStringLiteral("zatcfg: cannot write to standard output: no space left "
                                        "on the disk\n"));
    }
    // "> site.php" on a full disk: the shell's file cannot grow.
    const QString redirected = dir.filePath(QStringLiteral("redirected.php"));
    const ProcessOutcome r =
        zatcfgOnAFullDisk({QStringLiteral("factory")}, dir.path(), 1000, redirected);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("standard output"))) << r.err.toStdString();
}

TEST_F(ZatcfgTest, OutputOntoADeviceOrAPipeIsWrittenStraightOrRefused) {
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // No process ever opens the fifo for reading. A plain open for writing would block forever,
    // and the test expects zatcfg to notice this and refuse.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const ProcessOutcome toNull =
        run({QStringLiteral("factory"), QStringLiteral("-o"), QStringLiteral("/dev/null")});
    EXPECT_EQ(toNull.exitCode, 0) << toNull.err.toStdString();
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/null")).exists());
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    // The output went to the device itself: /dev/null is still a character device and was not
    // replaced by a regular file.
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "a device is written to, never replaced";

    const ProcessOutcome toFull =
        run({QStringLiteral("factory"), QStringLiteral("-o"), QStringLiteral("/dev/full")});
    EXPECT_EQ(toFull.exitCode, 2);
    EXPECT_TRUE(toFull.err.contains(QStringLiteral("no space left on the disk")));

    // Nobody reads the pipe: refused at once rather than waited on.
    const ProcessOutcome toFifo = run({QStringLiteral("factory"), QStringLiteral("-o"), fifo});
    EXPECT_EQ(toFifo.exitCode, 2);
    // elapsedMs under 5 s shows the refusal came without waiting for a reader.
    EXPECT_LT(toFifo.elapsedMs, 5000);
    EXPECT_TRUE(toFifo.err.contains(QStringLiteral("it is a pipe nobody reads from")))
        << toFifo.err.toStdString();
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    // The fifo is still a fifo, so the failed write did not replace it with a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A backslash is doubled and control characters become uppercase \xHH. Non-ASCII letters and '='
// are left as they are, so each value stays on one line and round-trips.
TEST(ValueEscapes, OneValueIsAlwaysOneLineAndReadsBack) {
    const struct {
        QString value;
        QString written;
    } cases[] = {
        {QStringLiteral("plain text"), QStringLiteral("plain text")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
        {QStringLiteral("x\r\ny"), QStringLiteral("x\\x0D\\x0Ay")},
        {QStringLiteral("\x7F="), QStringLiteral("\\x7F=")},
        {QStringLiteral("тема"), QStringLiteral("тема")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeValue(c.value), c.written);
        EXPECT_EQ(unescapeValue(c.written), c.value);
    }
    // An escape other than those shown, here \q, is rejected with CommandError.
    EXPECT_THROW(unescapeValue(QStringLiteral("bad\\q")), CommandError);
}

}  // namespace
}  // namespace zat::cli

// ---- report -------------------------------------------------------------------------------

namespace zat::cli {
namespace {

// The sheet's page titles in page order. The report test checks that each one appears, and that
// they appear in this order.
const QStringList kPageTitles = {
    QStringLiteral("РЕЖИМ, ТЕЛЕФОНЫ"), QStringLiteral("ВХОДЫ И ВЫХОДЫ"),
    QStringLiteral("ЗВОНОК ХОЗЯИНА"),  QStringLiteral("ВКЛ/ВЫКЛ ОХРАНЫ"),
    QStringLiteral("БЛОК-СХЕМА"),      QStringLiteral("GPRS-НАСТРОЙКИ"),
    QStringLiteral("CSD-соединение")};

TEST_F(ZatcfgTest, ReportMakesTheHandoverSheetAsAnA4PdfOrOneHtmlFile) {
    const QString file = dir.filePath(QStringLiteral("site.php"));
    ASSERT_EQ(run({QStringLiteral("set"), factory, QStringLiteral("-o"), file,
                   QStringLiteral("phone(3)=+380671234567"), QStringLiteral("Text_short2=Dver")})
                  .exitCode,
              0);
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    const ProcessOutcome r = run({QStringLiteral("report"), file, QStringLiteral("-o"), pdf,
                                  QStringLiteral("--note"), QStringLiteral("Склад №2")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    // test::pdfText gives the PDF's text, so the checks look at what the sheet prints and not at
    // PDF bytes.
    const QString text = test::pdfText(pdf);
    QStringList expected = kPageTitles;
    expected << QStringLiteral("+380671234567") << QStringLiteral("Dver")
             << QStringLiteral("Склад №2") << QStringLiteral("site.php");
    // The owner labels for 1 to 8 appear on the sheet even though only one phone was set.
    for (int k = 1; k <= 8; ++k) expected << QStringLiteral("Хозяин %1").arg(k);
    for (const QString& s : expected) EXPECT_TRUE(text.contains(s)) << s.toStdString();
    // In the order of the pages.
    qsizetype last = -1;
    for (const QString& title : kPageTitles) {
        // Searching from last + 1 means each title must come after the one before it. A title
        // found only earlier gives -1 or a smaller position, and the check fails.
        const qsizetype at = text.indexOf(title, last + 1);
        EXPECT_GT(at, last) << title.toStdString();
        last = at;
    }
    QProcess info;
    // The pdfinfo tool prints the page size, and "(A4)" in its output confirms the format.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("(A4)")));

    // The same sheet as HTML on standard output, the diagram inside it.
    const ProcessOutcome html = run({QStringLiteral("report"), file, QStringLiteral("--html")});
    ASSERT_EQ(html.exitCode, 0) << html.err.toStdString();
    const QString page = QString::fromUtf8(html.out);
    for (const QString& s : kPageTitles) EXPECT_TRUE(page.contains(s.toHtmlEscaped()));
    EXPECT_TRUE(page.contains(QStringLiteral("+380671234567")));
    // The diagram is embedded as a base64 PNG data URI, so the HTML is a single file.
    EXPECT_TRUE(page.contains(QStringLiteral("<img src='data:image/png;base64,")));

    // A PDF needs a file; a file that is no configuration writes nothing.
    const ProcessOutcome noFile = run({QStringLiteral("report"), file});
    // Without -o there is no file to write a PDF to, so report fails.
    EXPECT_EQ(noFile.exitCode, kExitFailure);
    const QString none = dir.filePath(QStringLiteral("none.pdf"));
    EXPECT_EQ(run({QStringLiteral("report"), dir.filePath(QStringLiteral("missing.php")),
                   QStringLiteral("-o"), none})
                  .exitCode,
              kExitFailure);
    // A source that cannot be read must leave no output file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(none));
}

}  // namespace
}  // namespace zat::cli
