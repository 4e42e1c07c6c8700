/*
 * Tests writeWholeFile and LineTrace where writing fails. Failures come from forked children with
 * a file size limit, from /dev/full, from a FIFO without a reader and from a directory, and each
 * is read back as the reason of a FileWriteError. The tests then check what was left on disk: the
 * old file unchanged, no temporary file, links and permissions kept, and devices and pipes never
 * swapped for regular files. The Russian and English message texts are compared word for word.
 */
#include "whole_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>

#include "port_trace.h"

// The writer of whole files and the trace on a full disk. A full disk is a file size limit
// (RLIMIT_FSIZE) set in a child process: there the system refuses to let a file grow past
// the limit (EFBIG, SIGXFSZ being ignored) as a full disk refuses with ENOSPC.

namespace zat {
namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // An ASSERT in a void helper returns only from the helper, and the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Runs body in a child process whose files cannot grow beyond limitBytes; its exit status.
int withFileSizeLimit(rlim_t limitBytes, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Set before the limit, so no write in body can kill the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are the same, so body cannot raise the limit again.
        const rlimit limit{limitBytes, limitBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 99 means the child ended by a signal and 90 means the limit could not be set; anything else
    // is body's own result.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// The reason of the FileWriteError body throws: 0 when it throws none.
int reasonOf(const std::function<void()>& body) {
    // Other exceptions are not caught and leave through the test.
    try {
        body();
    } catch (const FileWriteError& e) {
        return e.reason();
    }
    return 0;
}

TEST(WholeFile, AFullDiskKeepsTheOldFileAndLeavesNothingBehind) {
    const QByteArray big(5000, 'n');
    for (const bool existed : {true, false}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.php"));
        const QByteArray old(600, 'o');
        if (existed) put(path, old);
        // The child has a 1000-byte limit, so the 5000 new bytes cannot fit. The 600-byte old file
        // was written by the parent, without any limit.
        const int status = withFileSizeLimit(1000, [&] {
            try {
                writeWholeFile(path, big);
            } catch (const FileWriteError& e) {
                // 0 only if the reason is EFBIG and the error reports the old file kept exactly
                // when one existed; 1 otherwise, and 2 if nothing was thrown.
                return e.reason() == EFBIG && e.oldKept() == existed ? 0 : 1;
            }
            return 2;
        });
        EXPECT_EQ(status, 0) << "existed " << existed;
        EXPECT_EQ(QFile::exists(path), existed);
        if (existed) {
            EXPECT_EQ(contents(path), old);
        }
        // Counting hidden entries too catches a leftover temporary file with a dotted name: one
        // file when the old one existed, none otherwise.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), existed ? 1 : 0)
            << "no temporary file is left";
    }
}

TEST(WholeFile, ReplacesARegularFileKeepingItsPermissionsAndLinks) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.php"));
    const QString link = dir.filePath(QStringLiteral("link.php"));
    put(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(path, link));

    // Written through the link: the target gets the contents and the link itself stays a link.
    writeWholeFile(link, "new contents");
    EXPECT_EQ(contents(path), QByteArray("new contents"));
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link leads to the file replaced";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Mode 0640, set before the write, survives the replacement.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(WholeFile, DevicesAndPipesAreWrittenStraightOrRefusedNeverReplaced) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        int reason;
        bool characterDevice;
    } cases[] = {
        {QStringLiteral("/dev/null"), 0, true},
        {QStringLiteral("/dev/full"), ENOSPC, true},
        {fifo, FileWriteError::kNoReader, false},  // refused at once, not waited for
        {dir.path(), EISDIR, false},
    };
    for (const auto& c : cases) {
        // Each target gets 3000 bytes: /dev/null takes them, /dev/full fails with ENOSPC, the FIFO
        // without a reader fails at once, and the directory gives EISDIR.
        EXPECT_EQ(reasonOf([&] { writeWholeFile(c.path, QByteArray(3000, 'x')); }), c.reason)
            << c.path.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(c.path).constData(), &st), 0);
        // A device has to still be a character device afterwards, not a regular file put in its
        // place.
        if (c.characterDevice) {
            EXPECT_TRUE(S_ISCHR(st.st_mode)) << c.path.toStdString();
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    // The FIFO is still a FIFO after the refused write.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A pipe with a reader gets every byte.
    const pid_t reader = ::fork();
    // The child exits 0 only on exactly 70000 bytes. That is more than the 64 KiB a Linux pipe
    // holds by default, so the write has to keep going while the reader drains it.
    if (reader == 0) {
        QFile in(fifo);
        if (!in.open(QIODevice::ReadOnly)) ::_exit(3);
        ::_exit(in.readAll() == QByteArray(70000, 'p') ? 0 : 4);
    }
    // The reader opens the pipe in its own time.
    int reason = FileWriteError::kNoReader;
    // Up to 200 tries 10 ms apart, about two seconds, until the reader has the FIFO open and the
    // reason changes.
    for (int i = 0; i < 200 && reason == FileWriteError::kNoReader; ++i) {
        reason = reasonOf([&] { writeWholeFile(fifo, QByteArray(70000, 'p')); });
        if (reason == FileWriteError::kNoReader) ::usleep(10000);
    }
    EXPECT_EQ(reason, 0);
    int status = 0;
    ::waitpid(reader, &status, 0);
    // The reader's exit status 0 confirms that every byte arrived.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(WholeFile, TheMessagesSayWhatFailedThatTheOldFileStaysAndWhatToDo) {
    // Built with the old file kept, so both texts say it is unchanged.
    const FileWriteError kept(QStringLiteral("site.php"), ENOSPC, true);
    EXPECT_EQ(kept.description(),
              QStringLiteral("Не удается записать файл site.php: на диске нет места. Прежний файл "
                             "остался без изменений. Освободите место на диске или сохраните "
                             "файл в другую папку."));
    EXPECT_EQ(kept.shellText(),
              QStringLiteral("cannot write site.php: no space left on the disk; the file there "
                             "before is unchanged (free some space or write elsewhere)"));
    // The shell hint fits the reason: another file name for a directory, where ENOSPC asks for
    // space to be freed.
    const FileWriteError folder(QStringLiteral("out/"), EISDIR, true);
    EXPECT_EQ(folder.shellText(), QStringLiteral("cannot write out/: it is a directory; the file "
                                                 "there before is unchanged (give another file "
                                                 "name)"));
    EXPECT_FALSE(folder.description().contains(QStringLiteral("directory")))
        << "no English inside the window's text";
}

TEST(LineTraceOnAFullDisk, TheTraceRefusesAFullDeviceAndAPipeWithoutReaderAtOnce) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The constructor itself throws, so a trace that could never be written fails as soon as it is
    // made.
    EXPECT_EQ(reasonOf([] { LineTrace t(QStringLiteral("/dev/full")); }), ENOSPC);
    EXPECT_EQ(reasonOf([&] { LineTrace t(fifo); }), FileWriteError::kNoReader);
}

TEST(LineTraceOnAFullDisk, ALineThatCannotBeWrittenIsRememberedAndEndsTheTrace) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.trace"));
    // 100 records of 20 payload bytes plus whatever each record adds; the test requires them to
    // cross the 4000-byte limit partway.
    const int status = withFileSizeLimit(4000, [&] {
        LineTrace trace(path);
        if (trace.failure()) return 1;
        for (int i = 0; i < 100; ++i)
            trace.record(QStringLiteral("/dev/ttyUSB0"), LineTrace::Direction::FromDevice,
                         QByteArray(20, 'L'));
        // Recording does not throw; once the loop ends, the failure is still readable through
        // failure() with reason EFBIG.
        if (!trace.failure() || trace.failure()->reason() != EFBIG) return 2;
        // The English text names the trace path and says it is incomplete because the file would
        // be too large.
        return traceLostText(*trace.failure(), true)
                       .startsWith(
                           QStringLiteral("the trace ") + path +
                           QStringLiteral(" is incomplete: the file would be larger than allowed"))
                   ? 0
                   : 3;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace zat
