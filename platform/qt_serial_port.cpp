#include "qt_serial_port.h"

#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cerrno>

#include "port_settings.h"
#include "qt_event_pump.h"
#include "zat_error.h"

namespace zat {
namespace {

QSerialPort::Parity toQt(PortSettings::Parity p) {
    switch (p) {
        case PortSettings::Parity::Even:
            return QSerialPort::EvenParity;
        case PortSettings::Parity::Odd:
            return QSerialPort::OddParity;
        case PortSettings::Parity::Mark:
            return QSerialPort::MarkParity;
        case PortSettings::Parity::Space:
            return QSerialPort::SpaceParity;
        case PortSettings::Parity::None:
            break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits toQt(PortSettings::StopBits s) {
    switch (s) {
        case PortSettings::StopBits::OneAndHalf:
            return QSerialPort::OneAndHalfStop;
        case PortSettings::StopBits::Two:
            return QSerialPort::TwoStop;
        case PortSettings::StopBits::One:
            break;
    }
    return QSerialPort::OneStop;
}

QSerialPort::FlowControl flowControl(int handshaking) {
    switch (handshaking) {
        case 1:
        case 2:
        case 3:
            return QSerialPort::HardwareControl;  // see the class comment for modes 1 and 3
        default:
            return QSerialPort::NoFlowControl;
    }
}

// The group that owns the device ("dialout" on most systems).
QString deviceGroup(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        if (const struct group* g = ::getgrgid(st.st_gid); g && st.st_gid != 0) {
            return QString::fromLocal8Bit(g->gr_name);
        }
    }
    return QStringLiteral("dialout");
}

bool accessDenied(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES;
}

}  // namespace

// How long an open waits for the name lock of a port that another program let go of a
// moment ago (it closes the device before it removes its lock file).
constexpr int kNameLockWaitMs = 500;

// How often the output count looks at the kernel's queue again while it holds bytes: a few
// bytes' time even at 9600 baud.
constexpr int kDrainPollMs = 5;

QtSerialPort::QtSerialPort(com_ports::ComPortMap map) : map_(std::move(map)) {
    drainPoll_.setSingleShot(true);
    drainPoll_.setInterval(kDrainPollMs);
    QObject::connect(&port_, &QSerialPort::readyRead, [this] {
        if (threshold_ > 0) emitEvent(PortEvent::Receive);
    });
    QObject::connect(&port_, &QSerialPort::errorOccurred,
                     [this](QSerialPort::SerialPortError e) { onError(e); });
}

QtSerialPort::~QtSerialPort() {
    // Closing from the destructor must not call back into a half-destroyed owner.
    QObject::disconnect(&port_, nullptr, nullptr, nullptr);
    // The device lock goes before the device: a port opened next under the same device
    // number (a terminal's number is handed out again once it is closed) is not refused.
    lock_.release();
    port_.close();
}

void QtSerialPort::onError(QSerialPort::SerialPortError error) {
    // Errors of a failed open are read by open() itself.
    if (error == QSerialPort::NoError || !port_.isOpen()) return;
    const bool lost = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                      error == QSerialPort::WriteError;
    if (!lost) {
        // Transient: only cleared.
        port_.clearError();
        return;
    }
    // A vanished device keeps its descriptor readable for ever: a terminal whose other end
    // closed answers every read with an error (a read error at each wake-up, a storm that
    // kept the program busy), an unplugged adapter with a resource error. Closing stops the
    // storm, and every wait on the port learns of the loss at once.
    const QString detail = port_.errorString();
    port_.close();
    port_.clearError();
    lock_.release();
    reportLineLost(QStringLiteral("Связь с портом %1 (%2) потеряна: %3")
                       .arg(devicePath_, com_ports::itemName(portNumber_), detail));
    QtEventPump::wake();
}

void QtSerialPort::open() {
    const QString item = com_ports::itemName(portNumber_);
    if (port_.isOpen()) {
        throw ZatError(errnum::kPortInUse, QStringLiteral("Порт %1 уже открыт").arg(item));
    }
    const auto settings = PortSettings::parse(settings_);
    if (!settings) {
        throw ZatError(errnum::kBadPortSettings,
                       QStringLiteral("Неверная строка настроек порта \"%1\": нужно "
                                      "\"скорость,чётность,биты данных,стоповые биты\", например "
                                      "\"9600,n,8,1\" (чётность n, e, o, m или s; биты данных от 5 "
                                      "до 8; стоповые биты 1, 1.5 или 2)")
                           .arg(settings_));
    }
    const com_ports::Mapping where = map_.mapping(portNumber_);
    const QString var = com_ports::variableName(portNumber_);
    if (where.source == com_ports::Mapping::Source::None) {
        throw ZatError(errnum::kPortNotFound,
                       QStringLiteral("Для %1 нет последовательного устройства. Подключите "
                                      "USB-кабель или укажите устройство переменной окружения "
                                      "%2 (например %2=/dev/ttyUSB0)")
                           .arg(item, var));
    }
    devicePath_ = where.device;
    if (!QFileInfo::exists(devicePath_)) {
        throw ZatError(errnum::kPortNotFound,
                       QStringLiteral("Устройство %1 (%2) не найдено. Проверьте, что кабель или "
                                      "модем подключён, или укажите другое устройство "
                                      "переменной окружения %3")
                           .arg(devicePath_, item, var));
    }

    DeviceLock::Holder holder;
    if (!lock_.tryLock(devicePath_, &holder)) throwHeld(holder, item);
    // QSerialPort's lock file is named after the port's name: the real one, so that two
    // paths that read alike (/tmp/a_1, /tmp/a/1) stay apart and a link shares the lock of
    // the device it names with other serial programs.
    const QString realPath = QFileInfo(devicePath_).canonicalFilePath();
    port_.setPortName(realPath.isEmpty() ? devicePath_ : realPath);
    port_.setBaudRate(settings->baud);
    port_.setParity(toQt(settings->parity));
    port_.setDataBits(static_cast<QSerialPort::DataBits>(settings->dataBits));
    port_.setStopBits(toQt(settings->stopBits));
    port_.setFlowControl(flowControl(handshaking_));
    QElapsedTimer waited;
    waited.start();
    while (!port_.open(QIODevice::ReadWrite)) {
        if (port_.error() != QSerialPort::PermissionError || accessDenied(devicePath_) ||
            waited.elapsed() >= kNameLockWaitMs) {
            lock_.release();
            throwOpenError(devicePath_, item);
        }
        port_.clearError();
        QThread::msleep(20);
    }
    clearLineLost();
    // A modem hangs up while DTR is low; the cable does not mind either way.
    port_.setDataTerminalReady(true);
}

void QtSerialPort::throwOpenError(const QString& path, const QString& item) {
    const QSerialPort::SerialPortError error = port_.error();
    const QString detail = port_.errorString();
    port_.clearError();
    if (error == QSerialPort::DeviceNotFoundError) {
        throw ZatError(errnum::kPortNotFound,
                       QStringLiteral("Устройство %1 (%2) не найдено: %3").arg(path, item, detail));
    }
    if (error == QSerialPort::PermissionError) {
        if (accessDenied(path)) {
            const QString group = deviceGroup(path);
            throw ZatError(errnum::kPortPermission,
                           QStringLiteral("Нет доступа к %1 (%2). Добавьте пользователя в группу "
                                          "%3 командой sudo usermod -aG %3 $USER, затем выйдите из "
                                          "системы и войдите снова")
                               .arg(path, item, group));
        }
        throw ZatError(errnum::kPortInUse,
                       QStringLiteral("Порт %1 (%2) занят другой программой. Закройте её; если на "
                                      "порту модем, его может держать служба ModemManager "
                                      "(остановить: sudo systemctl stop ModemManager)")
                           .arg(path, item));
    }
    throw ZatError(errnum::kPortOther,
                   QStringLiteral("Не удалось открыть %1 (%2) с настройками \"%3\": %4")
                       .arg(path, item, settings_, detail));
}

void QtSerialPort::throwHeld(const DeviceLock::Holder& holder, const QString& item) const {
    const QString advice = QStringLiteral("Закройте его там или выберите другой порт");
    if (holder.program.isEmpty())
        throw ZatError(errnum::kPortInUse,
                       QStringLiteral("Порт %1 (%2) уже открыт другой программой. %3")
                           .arg(devicePath_, item, advice));
    const QString by =
        QStringLiteral("программой %1 (процесс %2)").arg(holder.program).arg(holder.pid);
    if (holder.name == devicePath_)
        throw ZatError(
            errnum::kPortInUse,
            QStringLiteral("Порт %1 (%2) уже открыт %3. %4").arg(devicePath_, item, by, advice));
    throw ZatError(errnum::kPortInUse,
                   QStringLiteral("Порт %1 (%2) уже открыт под другим именем, %3, %4: это одно и "
                                  "то же устройство. %5")
                       .arg(devicePath_, item, holder.name, by, advice));
}

QByteArray QtSerialPort::readAll() {
    if (!port_.isOpen()) return {};
    return inputLength_ > 0 ? port_.read(inputLength_) : port_.readAll();
}

void QtSerialPort::write(const QByteArray& bytes) {
    if (!port_.isOpen()) {
        if (lineLost()) throw ZatError(errnum::kLineLost, lossDescription());
        throw ZatError(errnum::kPortNotOpen, QStringLiteral("Порт не открыт"));
    }
    if (port_.write(bytes) != bytes.size()) {
        const QString detail = port_.errorString();
        port_.clearError();
        throw ZatError(errnum::kPortOther,
                       QStringLiteral("Ошибка записи в порт %1: %2").arg(devicePath_, detail));
    }
}

int QtSerialPort::outputCount() const {
    if (!port_.isOpen()) return 0;
    const int inKernel = kernelOutputCount(static_cast<int>(port_.handle()));
    // Only the timer's event wakes a wait for the kernel's queue to empty.
    if (inKernel > 0 && !drainPoll_.isActive()) drainPoll_.start();
    return static_cast<int>(port_.bytesToWrite()) + inKernel;
}

int QtSerialPort::kernelOutputCount(int fd) {
    int queued = 0;
    if (fd < 0 || ::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
    return queued;
}

}  // namespace zat
