#pragma once

#include <QString>

// Factory values that depend on the operator and server the device is sold with.
// An installer's build may set them: -DZAT_FACTORY_APN="..." -DZAT_FACTORY_IP="...".

#ifndef ZAT_FACTORY_APN
#define ZAT_FACTORY_APN "internet"
#endif
#ifndef ZAT_FACTORY_IP
#define ZAT_FACTORY_IP "192.0.2.10"
#endif

// The SMS command code.
#define ZAT_FACTORY_PIN "7q"

namespace zat::model::factory {

inline const QString kApn = QStringLiteral(ZAT_FACTORY_APN);
inline const QString kIp = QStringLiteral(ZAT_FACTORY_IP);
inline const QString kPinCode = QStringLiteral(ZAT_FACTORY_PIN);

}  // namespace zat::model::factory
