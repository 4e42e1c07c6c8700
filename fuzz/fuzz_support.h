#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "dialogs.h"

// Shared by the fuzz targets. Each target defines the entry point libFuzzer calls with one
// input; the same entry point replays the checked-in corpus in an ordinary build.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace zat::fuzz {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Writes the input to a file; false when it cannot.
bool writeFile(const QString& path, const std::uint8_t* data, std::size_t size);

// Dialogs nobody answers: messages are dropped, questions get No, file dialogs give the
// path set beforehand (empty: cancelled).
class SilentDialogs : public Dialogs {
  public:
    void message(const QString&, const QString&, Icon) override {}
    Answer question(const QString&, const QString&, bool) override { return Answer::No; }
    QString chooseFile(const FileRequest&) override { return file; }

    QString file;
};

}  // namespace zat::fuzz
