// --help and --version of every program answer on a machine without a display and leave
// no file behind, neither in the working folder nor in the home folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// One program under test: its binary's path below ZAT_BINARY_DIR, the word its --version output
// must start with, and a piece of text its --help output must contain.
struct Program {
    const char* path;  // inside the build folder
    const char* name;
    // Only containment is checked, so any distinctive fragment of the help text will do.
    const char* helpSays;
};

// Order matters: the window test below takes entries 0 and 1 by index as the two programs that
// open a window.
const Program kPrograms[] = {
    {"configurator/ui/zat_configurator", "zat_configurator", "--yes"},
    {"loader/ui/zat_loader", "zat_loader", "firmware"},
    {"configurator/cli/zatcfg", "zatcfg", "Usage: zatcfg"},
    {"loader/cli/zatload", "zatload", "Usage: zatload"},
    {"tools/zat_device_sim", "zat_device_sim", "--modem"},
};

// exitCode keeps -1 when the program was killed after the time limit and becomes -2 when it ended
// abnormally, so neither can pass a check against 0.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program in an empty working folder with an empty home and no display at all.
Outcome runWithoutDisplay(const Program& p, const QString& option, const QString& work,
                          const QString& home) {
    // Starting from the test's own environment keeps PATH and library paths; only the display and
    // per-user folder variables are taken away.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display variable and no forced platform plugin, a program that set up its window
    // before answering would fail or hang. The XDG folders are removed so settings and caches fall
    // back under HOME, where the test looks for them.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    // HOME is a fresh temporary folder, so anything written there shows up in everythingIn(home).
    env.insert(QStringLiteral("HOME"), home);
    QProcess proc;
    proc.setProcessEnvironment(env);
    proc.setWorkingDirectory(work);
    // The option is passed as the single argument; ZAT_BINARY_DIR is a string literal joined to
    // "/" at compile time.
    proc.start(QStringLiteral(ZAT_BINARY_DIR "/") + QString::fromLatin1(p.path), {option});
    Outcome r;
    // A program that hangs is killed after 20 s, and the outcome is returned with exitCode still
    // -1.
    if (!proc.waitForFinished(20000)) {
        proc.kill();
        // Waiting again after kill() lets the process be collected before QProcess is destroyed.
        proc.waitForFinished();
        return r;
    }
    r.exitCode = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -2;
    r.out = QString::fromUtf8(proc.readAllStandardOutput());
    r.err = QString::fromUtf8(proc.readAllStandardError());
    return r;
}

// Hidden and System make dot-folders such as .config and special files count; NoDotAndDotDot
// leaves "." and ".." out, so an untouched folder gives an empty list.
QStringList everythingIn(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

TEST(ProgramOptions, HelpAndVersionNeedNoDisplayAndWriteNothing) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        // Fresh folders for each program, so a file left by one is not blamed on the next; both
        // are removed at the end of the iteration.
        QTemporaryDir work;
        QTemporaryDir home;
        ASSERT_TRUE(work.isValid() && home.isValid());

        const Outcome help =
            runWithoutDisplay(p, QStringLiteral("--help"), work.path(), home.path());
        EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(p.helpSays))) << help.out.toStdString();

        const Outcome version =
            runWithoutDisplay(p, QStringLiteral("--version"), work.path(), home.path());
        EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
        // With name "zatcfg", output "zatcfg 1.0\n" passes but "zatcfgx 1.0" fails: the required
        // space ends the name.
        EXPECT_TRUE(version.out.startsWith(QString::fromLatin1(p.name) + u' '))
            << version.out.toStdString();
        // trimmed() drops the trailing newline, so the project version must be the last word of
        // the output.
        EXPECT_TRUE(version.out.trimmed().endsWith(QStringLiteral(ZAT_PROJECT_VERSION)))
            << version.out.toStdString();

        // Checked only after both runs, so a file left by either --help or --version fails here.
        EXPECT_EQ(everythingIn(work.path()), QStringList());
        EXPECT_EQ(everythingIn(home.path()), QStringList());
    }
}

// Start-up timing runs both windows with --quit-when-shown: listed in --help, the window
// shows and the program ends at once with status 0, and nothing is remembered (no
// zat-tools.conf) in a home where a caption file is at hand.
TEST(ProgramOptions, BothWindowsQuitWhenShownAndRememberNothing) {
    // captionSource is relative to ZAT_TEST_DATA_DIR; captionName is the file name it gets in the
    // working folder; extra arguments follow --quit-when-shown.
    struct Window {
        Program program;
        const char* captionSource;  // a caption file, so that the first start asks nothing
        const char* captionName;
        QStringList extra;
    };
    const Window windows[] = {
        {kPrograms[0], "files/e_c_2i0_built_in.txt", "e_c_2i0.txt", {QStringLiteral("--yes")}},
        {kPrograms[1], "loader/u_l_config_fresh.txt", "u_l_config.txt", {}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.program.name);
        QTemporaryDir work;
        QTemporaryDir home;
        ASSERT_TRUE(work.isValid() && home.isValid());
        // The help run still has no display: --quit-when-shown must be listed even then.
        const Outcome help =
            runWithoutDisplay(w.program, QStringLiteral("--help"), work.path(), home.path());
        EXPECT_TRUE(help.out.contains(QStringLiteral("--quit-when-shown")))
            << help.out.toStdString();

        // The caption file is copied before the start; if it is missing, ASSERT ends the whole
        // test.
        ASSERT_TRUE(QFile::copy(
            QStringLiteral(ZAT_TEST_DATA_DIR "/") + QString::fromLatin1(w.captionSource),
            QDir(work.path()).filePath(QString::fromLatin1(w.captionName))));
        // Unlike runWithoutDisplay, this run forces the offscreen platform plugin, so the window
        // can really be shown with no screen attached.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        // Setting XDG_CONFIG_HOME inside the temporary home makes the path checked below the place
        // where settings would be written.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        QProcess proc;
        proc.setProcessEnvironment(env);
        proc.setWorkingDirectory(work.path());
        proc.start(QStringLiteral(ZAT_BINARY_DIR "/") + QString::fromLatin1(w.program.path),
                   QStringList{QStringLiteral("--quit-when-shown")} + w.extra);
        // A window that never quits fails here and ends the test, not just this iteration.
        ASSERT_TRUE(proc.waitForFinished(20000)) << "still running";
        EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
        EXPECT_FALSE(
            QFile::exists(home.filePath(QStringLiteral(".config/zat-tools/zat-tools.conf"))));
    }
}

}  // namespace
