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

    // What a file holds against what its header announces, read without opening it for
    // the transfer. The header is the first two pairs; blocks of kBlockBytes follow.
    struct Layout {
        qint64 size = 0;
        int announcedUnits = 0;    // the header's unit count; 0 without a whole header
        qint64 wholeBlocks = 0;    // after the header
        qint64 trailingBytes = 0;  // after the last whole block
    };
    static constexpr int kHeaderBytes = 4;
    static constexpr int kBlockBytes = 1040;
    static constexpr int kUnitsPerBlock = 8;
    // Throws ZatError when the file cannot be read.
    static Layout inspect(const QString& path);

  private:
    QFile file_;
    qint64 size_ = 0;  // asking the file every time would cost a system call per byte
};

}  // namespace zat::loader
