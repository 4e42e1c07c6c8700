#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "fake_serial_port.h"
#include "loader.h"
#include "scripted_dialogs.h"
#include "sim_clock.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace zat::test {

// A firmware file: the four header bytes (b0, 0, b2, 0), then `dataBytes` bytes that differ
// from their neighbours so that a lost, doubled or reordered byte shows.
inline QByteArray firmwareFile(unsigned char b0, unsigned char b2, int dataBytes) {
    QByteArray f;
    f += char(b0);
    f += char(0x00);
    f += char(b2);
    f += char(0x00);
    for (int i = 0; i < dataBytes; ++i) f += char((i * 7 + i / 256 + 3) & 0xFF);
    return f;
}

// A loader window without widgets on the simulated clock and the fake port, started in
// a temporary working directory.
class LoaderFixture : public ::testing::Test {
  protected:
    LoaderFixture() : loader(port, clock, dialogs, dir.path()) {}

    loader::LoaderForm& form() { return loader.form(); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void startAndOpenPort() {
        loader.start();
        loader.clickCmd(0);
        ASSERT_TRUE(port.isOpen());
    }

    // Every caption the control showed from now on, in order.
    std::shared_ptr<std::vector<QString>> recordCaptions(model::Captioned& c) {
        auto seen = std::make_shared<std::vector<QString>>();
        c.observers().add([&c, seen] {
            if (seen->empty() || seen->back() != c.caption()) seen->push_back(c.caption());
        });
        return seen;
    }

    QTemporaryDir dir;
    SimClock clock;
    FakeSerialPort port{clock};
    ScriptedDialogs dialogs;
    loader::Loader loader;
};

}  // namespace zat::test
