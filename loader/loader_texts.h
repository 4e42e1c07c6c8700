#pragma once

#include <QString>
#include <array>

namespace zat::loader {

// The loader's own texts as the window shows them at start.
namespace text {
inline const QString kWindowCaption =
    QStringLiteral("Загрузчик ПО в устройство  ver 1.2_U_new  от  05/07/12");
inline const QString kOpenPort = QStringLiteral("Открыть порт");
inline const QString kExit = QStringLiteral("ВЫХОД");
inline const QString kDial = QStringLiteral("Соединится");
inline const QString kHangUp = QStringLiteral("Отбой");
inline const QString kCsdMode = QStringLiteral("модем на порте (режим CSD-загрузчик)");
inline const QString kSendSms = QStringLiteral("Отослать СМС -->");
inline const QString kPhoneLabel = QStringLiteral("телефон GSM-сигнализации:");
inline const QString kFlashErrorsLabel = QStringLiteral("Ошибки записи в память: ");
inline const QString kLinkErrorsLabel = QStringLiteral("Ошибки соединения: ");
inline const QString kFlowToolTip = QStringLiteral("Управление потоком");
inline const QString kPhoneAtStart = QStringLiteral("+38067xxxxxxx");
inline const QString kSmsAtStart = QStringLiteral("640215");

inline const QString kCableSettings = QStringLiteral("57600,n,8,1");
inline const QString kCsdSettings = QStringLiteral("9600,n,8,1");
inline constexpr int kFlowNone = 0;
inline constexpr int kFlowRts = 2;

inline const QString kPictureFile = QStringLiteral("logo.jpg");
inline constexpr int kPictureWidthTwips = 2290;
inline constexpr int kPictureHeightTwips = 1390;
}  // namespace text

// Texts the window swaps at run time, relabelled by the caption file.
struct LoaderTexts {
    // Captions of Command_open_file_: 1 idle, 2 waiting for the device, 3 header accepted,
    // 4 progress prefix. Index 0 holds text 1.
    std::array<QString, 4> openFile = {
        QStringLiteral("Открыть и отправить файл"),
        QStringLiteral("Ожидаю ответ ..."),
        QStringLiteral("Соединение установлено ..."),
        QStringLiteral("Загружено: "),
    };
    // Modem messages of the SMS exchange, 1 to 3 at index 0 to 2.
    std::array<QString, 3> modemMessage = {
        QStringLiteral("Модем не поддерживает текстовый режим отправки СМС"),
        QStringLiteral("Модем не дает ответа при формировании СМС"),
        QStringLiteral("Модем не дает OK при отправлении СМС"),
    };
};

}  // namespace zat::loader
