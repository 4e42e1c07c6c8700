// --help and --version of every program answer on a machine without a display and leave
// no file behind, neither in the working folder nor in the home folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct Program {
    const char* path;  // inside the build folder
    const char* name;
    const char* helpSays;
};

const Program kPrograms[] = {
    {"configurator/ui/zat_configurator", "zat_configurator", "--yes"},
    {"loader/ui/zat_loader", "zat_loader", "firmware"},
    {"configurator/cli/zatcfg", "zatcfg", "Usage: zatcfg"},
    {"loader/cli/zatload", "zatload", "Usage: zatload"},
    {"tools/zat_device_sim", "zat_device_sim", "--modem"},
};

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program in an empty working folder with an empty home and no display at all.
Outcome runWithoutDisplay(const Program& p, const QString& option, const QString& work,
                          const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    QProcess proc;
    proc.setProcessEnvironment(env);
    proc.setWorkingDirectory(work);
    proc.start(QStringLiteral(ZAT_BINARY_DIR "/") + QString::fromLatin1(p.path), {option});
    Outcome r;
    if (!proc.waitForFinished(20000)) {
        proc.kill();
        proc.waitForFinished();
        return r;
    }
    r.exitCode = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -2;
    r.out = QString::fromUtf8(proc.readAllStandardOutput());
    r.err = QString::fromUtf8(proc.readAllStandardError());
    return r;
}

QStringList everythingIn(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

TEST(ProgramOptions, HelpAndVersionNeedNoDisplayAndWriteNothing) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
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
        EXPECT_TRUE(version.out.startsWith(QString::fromLatin1(p.name) + u' '))
            << version.out.toStdString();
        EXPECT_TRUE(version.out.trimmed().endsWith(QStringLiteral(ZAT_PROJECT_VERSION)))
            << version.out.toStdString();

        EXPECT_EQ(everythingIn(work.path()), QStringList());
        EXPECT_EQ(everythingIn(home.path()), QStringList());
    }
}

}  // namespace
