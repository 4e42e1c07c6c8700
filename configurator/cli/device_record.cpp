/*
 * Describes what a device command did on one port and appends it to a report. identifyPort matches
 * a port path to its by-id link and to the system's serial facts. recordValues turns a record into
 * text in the order of reportColumns, which csvLine or recordJson then formats. appendReport
 * chooses CSV or JSON lines from the file name and appends under an exclusive flock, writing the
 * CSV header only into an empty file, in one write followed by fsync.
 */
#include "device_record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cerrno>
#include <cstring>

#include "cli_command.h"

namespace zat::cli {

DeviceIdentity identifyPort(const QString& device, const std::vector<SerialPortFacts>& known,
                            const QString& byIdFolder) {
    DeviceIdentity id;
    id.port = device;
    // Empty when the path does not resolve, so a missing device skips the link search below.
    const QString target = QFileInfo(device).canonicalFilePath();
    // A path given inside the by-id folder is already the stable name, so no search is needed.
    if (QFileInfo(device).absolutePath() == QDir(byIdFolder).absolutePath()) {
        id.stableName = device;
    } else if (!target.isEmpty()) {
        const QDir folder(byIdFolder);
        // System is included so that entries whose targets are device files, not regular files,
        // are listed too.
        for (const QFileInfo& link : folder.entryInfoList(QDir::Files | QDir::System))
            if (link.isSymLink() && link.canonicalFilePath() == target) {
                id.stableName = link.absoluteFilePath();
                break;
            }
    }
    for (const SerialPortFacts& f : known) {
        // Facts match either the path as given or its resolved target, so a link to /dev/ttyUSB0
        // finds that port's facts.
        if (f.systemLocation != device && f.systemLocation != target) continue;
        id.adapterSerial = f.serialNumber;
        // Negative ids count as unknown; vendorId 1027 and productId 24577 give "0403:6001".
        if (f.vendorId >= 0 && f.productId >= 0)
            id.usbId = QStringLiteral("%1:%2")
                           .arg(f.vendorId, 4, 16, QLatin1Char('0'))
                           .arg(f.productId, 4, 16, QLatin1Char('0'));
        break;
    }
    return id;
}

const QStringList& reportColumns() {
    static const QStringList columns = {
        QStringLiteral("time"),           QStringLiteral("port"),    QStringLiteral("stable_name"),
        QStringLiteral("adapter_serial"), QStringLiteral("usb_id"),  QStringLiteral("firmware"),
        QStringLiteral("action"),         QStringLiteral("result"),  QStringLiteral("reason"),
        QStringLiteral("backup"),         QStringLiteral("changed"), QStringLiteral("duration_ms")};
    return columns;
}

namespace {
QString isoTime(const QDateTime& t) {
    // Converting to the time's own offset keeps the instant but makes the text carry its explicit
    // UTC offset.
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODateWithMs);
}
}  // namespace

QStringList recordValues(const DeviceRecord& r) {
    return {isoTime(r.time),
            r.identity.port,
            r.identity.stableName,
            r.identity.adapterSerial,
            r.identity.usbId,
            r.firmware,
            r.action,
            r.result,
            r.reason,
            r.backup,
            r.changed < 0 ? QString() : QString::number(r.changed),
            QString::number(r.durationMs)};
}

QString csvLine(const QStringList& fields) {
    QStringList out;
    for (const QString& f : fields) {
        // Quotes only when needed: say "hi", ok becomes "say ""hi"", ok".
        if (f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r')) {
            QString q = f;
            q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            out << u'"' + q + u'"';
        } else {
            out << f;
        }
    }
    return out.join(u',') + u'\n';
}

QJsonObject recordJson(const DeviceRecord& r) {
    const QStringList names = reportColumns();
    const QStringList values = recordValues(r);
    QJsonObject o;
    // Relies on recordValues matching reportColumns in length and order; empty texts become null.
    for (qsizetype i = 0; i < names.size(); ++i)
        o.insert(names[i],
                 values[i].isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(values[i]));
    // insert replaces the text values taken above with numbers.
    o.insert(QStringLiteral("changed"),
             r.changed < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(r.changed));
    o.insert(QStringLiteral("duration_ms"), QJsonValue(r.durationMs));
    return o;
}

void appendReport(const QString& path, const DeviceRecord& r) {
    // The match ignores case, so ".JSONL" also selects JSON lines.
    const bool jsonLines = path.endsWith(QStringLiteral(".jsonl"), Qt::CaseInsensitive);
    const QByteArray row = jsonLines
                               ? QJsonDocument(recordJson(r)).toJson(QJsonDocument::Compact) + '\n'
                               : csvLine(recordValues(r)).toUtf8();
    auto fail = [&path](int error) {
        throw CommandError(QStringLiteral("cannot write the report %1: %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    };
    // O_APPEND puts each write at the end even while other programs append; mode 0644 applies only
    // when the file is created.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fail(errno);
    // Closes the descriptor, and so releases the lock, on every exit including the throws of fail.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // One row at a time, also between programs appending to the same report.
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) fail(errno);
    struct stat st {};
    // The size is read after locking, so the header decision sees rows that other writers have
    // already appended.
    if (::fstat(fd, &st) != 0) fail(errno);
    QByteArray bytes;
    if (st.st_size == 0 && !jsonLines) bytes = csvLine(reportColumns()).toUtf8();
    bytes += row;
    // One write: a crash leaves the row whole or not at all (a short write of a regular
    // file only happens when the disk is full, and is then a failure).
    ssize_t n;
    do {
        n = ::write(fd, bytes.constData(), std::size_t(bytes.size()));
    } while (n < 0 && errno == EINTR);
    if (n < 0) fail(errno);
    if (n != bytes.size()) {
        // Take the part back, so that the next row does not follow half a one.
        const int undone = ::ftruncate(fd, st.st_size);
        (void)undone;
        fail(ENOSPC);
    }
    if (::fsync(fd) != 0) fail(errno);
}

}  // namespace zat::cli
