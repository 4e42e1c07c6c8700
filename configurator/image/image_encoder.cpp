#include "image_encoder.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "cp1251.h"
#include "element_labels.h"
#include "factory_values.h"
#include "image_layout.h"
#include "image_text.h"
#include "settings.h"
#include "zat_error.h"

namespace zat::image {
namespace {

using model::TextField;

[[noreturn]] void refuse(const QString& why) {
    throw ZatError(errnum::kBadData, QStringLiteral("Образ настроек не собран: %1").arg(why));
}

// A whole number with an optional sign ("+80", "025"), when it lies in lo..hi.
std::optional<int> parseNumber(const QString& text, int lo, int hi) {
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size()) return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        // Saturate: any run of digits beyond the range is simply out of it.
        value = std::min(value * 10 + (c - u'0'), 100000);
    }
    if (negative) value = -value;
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

// A refusal about one setting names it as the installer sees it (label and page) between
// `before` and `after`, and points the window at it.
[[noreturn]] void refuseSetting(const model::Form& form, const QString& setting,
                                const QString& before, const QString& after) {
    form.requestFocus(setting);
    // The element's name at the end is the one zatcfg and the configuration files use.
    const QString described = model::describeSetting(form, setting);
    refuse(before + described + after +
           (described.contains(setting) ? QString() : QStringLiteral(" [%1]").arg(setting)));
}

// The bytes of a text for a slot: its single-byte characters up to the first byte that would
// end it early on reading, and never more than the slot holds.
QByteArray slotBytes(const QString& text, int capacity, QByteArrayView stops) {
    QByteArray bytes = cp1251::encode(text);
    const auto stop =
        std::find_if(bytes.begin(), bytes.end(), [&](char b) { return stops.contains(b); });
    bytes.truncate(std::min<qsizetype>(stop - bytes.begin(), capacity));
    return bytes;
}

// Where the encoder takes the settings from: the window's elements (an installer's edit's
// write-backs land in the window), or a Settings value (no window, nothing written back).
class FormValues {
  public:
    explicit FormValues(model::Form& form) : form_(form) {}
    QString text(const TextRef& t) const { return t.of(form_).text(); }
    void putBack(const TextRef& t, const QString& text) { t.of(form_).setText(text); }
    bool bit(const Bit& b) const {
        switch (b.kind) {
            case Bit::Kind::Check:
                return (form_.*b.check).value() == 1;
            case Bit::Kind::Choice:
                return (form_.*b.list).listIndex() == 1;
            case Bit::Kind::Cell:
                return (form_.*b.grid).marked(b.row, b.col);
            case Bit::Kind::MicLow:
                return (form_.*b.list).listIndex() == 0;
            case Bit::Kind::MicHigh:
                return (form_.*b.list).listIndex() == 2;
            case Bit::Kind::Highlight:
            case Bit::Kind::Unused:
                break;
        }
        return false;
    }
    int listIndex(const Field& f) const { return (form_.*f.list).listIndex(); }
    [[noreturn]] void refuseSetting(const QString& setting, const QString& before,
                                    const QString& after) const {
        image::refuseSetting(form_, setting, before, after);
    }

  private:
    model::Form& form_;
};

class SettingsValues {
  public:
    explicit SettingsValues(const Settings& settings) : settings_(settings) {}
    QString text(const TextRef& t) const {
        const SettingValue* v = settings_.find(t.name());
        return v ? v->text : QString();
    }
    void putBack(const TextRef&, const QString&) {}
    bool bit(const Bit& b) const {
        const SettingValue* v = settings_.find(b.name());
        if (!v) return false;
        switch (b.kind) {
            case Bit::Kind::Check:
            case Bit::Kind::Choice:
            case Bit::Kind::Cell:
                return v->number == 1;
            case Bit::Kind::MicLow:
                return v->number == 0;
            case Bit::Kind::MicHigh:
                return v->number == 2;
            case Bit::Kind::Highlight:
            case Bit::Kind::Unused:
                break;
        }
        return false;
    }
    int listIndex(const Field& f) const {
        const SettingValue* v = settings_.find(QString::fromUtf16(f.listName));
        return v ? v->number : -1;
    }
    [[noreturn]] void refuseSetting(const QString& setting, const QString& before,
                                    const QString& after) const {
        refuse(before + setting + after);
    }

  private:
    const Settings& settings_;
};

template <class Values>
class Encoder {
  public:
    Encoder(Values values, QByteArray& image) : values_(std::move(values)), image_(image) {}

    void run() {
        for (const Field& f : imageLayout()) encode(f);
    }

  private:
    void encode(const Field& f) {
        switch (f.encoding) {
            case Encoding::Bits:
                return put(f, QByteArray(1, char(bitsOf(f))));
            case Encoding::Number:
                return numbers(f);
            case Encoding::Temperature:
                return put(f, QByteArray(1, char(numberOf(f.texts[0], -128, 127) + 128)));
            case Encoding::ListIndex:
                return listByte(f);
            case Encoding::CodePair:
                return codePair(f);
            case Encoding::Names:
                return names(f);
            case Encoding::AtFragment:
                return put(
                    f, f.prefix + slotBytes(text(f), f.capacity(), f.suffix.left(1)) + f.suffix);
            case Encoding::DialRecord:
                return dialRecord(f);
            case Encoding::TextSlot: {
                const QByteArray end(1, f.terminator);
                return put(f, slotBytes(text(f), f.capacity(), end) + end);
            }
        }
    }

    QString text(const Field& f) const { return values_.text(f.texts[0]); }

    int numberOf(const TextRef& t, int lo, int hi) const {
        const QString text = values_.text(t);
        const auto value = parseNumber(text, lo, hi);
        if (!value)
            values_.refuseSetting(
                t.name(), QStringLiteral("в поле "),
                QStringLiteral(" должно быть целое число от %1 до %2, а в нём \"%3\"")
                    .arg(lo)
                    .arg(hi)
                    .arg(text));
        return *value;
    }

    // Every write stays inside its field, so no field can spill into the next.
    void put(const Field& f, const QByteArray& bytes) {
        if (bytes.size() > f.size || f.end() > image_.size())
            throw std::logic_error("image field written beyond its bytes");
        std::copy(bytes.begin(), bytes.end(), image_.begin() + f.offset);
    }

    int bitsOf(const Field& f) {
        int byte = 0;
        for (int k = 0; k < 8; ++k)
            if (values_.bit(f.bits[std::size_t(k)])) byte |= 1 << k;
        return byte;
    }

    // A run of number fields converts every text before it writes a byte.
    void numbers(const Field& f) {
        QByteArray bytes;
        for (const TextRef& t : f.texts) bytes.append(char(numberOf(t, 0, 255)));
        put(f, bytes);
    }

    void listByte(const Field& f) {
        const int value = values_.listIndex(f) + f.listOffset;
        if (value < 0 || value > 255)
            values_.refuseSetting(QString::fromUtf16(f.listName), QStringLiteral("в списке "),
                                  QStringLiteral(" ничего не выбрано"));
        put(f, QByteArray(1, char(value)));
    }

    // The device needs a two-character code: a shorter one becomes the factory code, in the
    // window too.
    void codePair(const Field& f) {
        const TextRef& pin = f.texts[0];
        if (values_.text(pin).size() < 2) values_.putBack(pin, model::factory::kPinCode);
        QString code = values_.text(pin).left(2);
        if (code.size() < 2) code = model::factory::kPinCode;
        put(f, cp1251::encode(code));
    }

    // Every name takes exactly four bytes; a shorter one is filled up with "x", in the window
    // too.
    void names(const Field& f) {
        QByteArray bytes;
        for (const TextRef& t : f.texts) {
            const auto filled = [](QString s) {
                return s.size() < 4 ? s.leftJustified(4, u'x') : s;
            };
            if (values_.text(t).size() < 4) values_.putBack(t, filled(values_.text(t)));
            bytes += cp1251::encode(filled(values_.text(t)).left(4));
        }
        put(f, bytes);
    }

    void dialRecord(const Field& f) {
        const QByteArray number = slotBytes(text(f), f.capacity(), QByteArrayView("\r\0", 2));
        if (number.isEmpty())
            return put(f, f.dataCall ? QByteArrayLiteral("ftd\r,") : QByteArrayLiteral("ftd;\r,"));
        put(f, QByteArrayLiteral("ATD") + number +
                   (f.dataCall ? QByteArrayLiteral(",") : QByteArrayLiteral(";,")));
    }

    Values values_;
    QByteArray& image_;
};

}  // namespace

QByteArray encodeImage(model::Form& form) {
    QByteArray image(kImageSize, '\0');
    Encoder(FormValues(form), image).run();
    return image;
}

QByteArray encodeSettings(const Settings& settings) {
    QByteArray image(kImageSize, '\0');
    Encoder(SettingsValues(settings), image).run();
    return image;
}

void fill_send_eeprom(model::Form& form) {
    QByteArray image(kImageSize, '\0');
    try {
        Encoder(FormValues(form), image).run();
    } catch (...) {
        form.SEND_EEPROM = compactText(image);
        throw;
    }
    form.SEND_EEPROM = compactText(image);
}

}  // namespace zat::image
