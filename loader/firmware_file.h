#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zat::loader {

// A firmware file (*.u) read byte by byte from its start. Reading a closed file fails
// like any other read error.
class FirmwareFile {
  public:
    // Error number of a read from a file that is no longer open.
    static constexpr int kFileClosed = 52;

    void open(const QString& path);  // throws ZatError
    void close() { file_.close(); }
    bool isOpen() const { return file_.isOpen(); }
    // Bytes not read yet; 0 when closed.
    qint64 remaining() const;
    unsigned char readByte();  // throws ZatError

  private:
    QFile file_;
    qint64 size_ = 0;  // asking the file every time would cost a system call per byte
};

}  // namespace zat::loader
