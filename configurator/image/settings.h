#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "setting_values.h"

namespace zat::model {
class Form;
}

// One device configuration as typed values keyed by element name, made from the settings
// image through the image layout with no window: each value is what the setting's own rule
// leaves of the image's (a phone record's separator cut off, a name cut at its first character
// that is not a Latin letter or digit).

namespace zat::image {

struct SettingValue {
    enum class Type {
        Text,   // a text field: its text
        Check,  // a check box: 0, 1 (2: greyed)
        List,   // a list: the chosen item's index (-1: none)
        Cell,   // a grid data cell: marked or not
    };
    Type type = Type::Text;
    QString text;
    int number = 0;

    // As settingValues gives it: the text, "0"/"1", the index, "v" or "".
    QString toString() const;
    bool operator==(const SettingValue&) const = default;
};

class Settings {
  public:
    // The settings the image carries. An image the decoder refuses (not 1024 bytes, an output
    // mode beyond its list) throws the decoder's ZatError (kBadData). A list byte the device
    // leaves alone when it is beyond the list keeps the factory choice.
    static Settings fromImage(const QByteArray& image);

    // The image of these settings, as the encoder makes it (encodeSettings).
    QByteArray toImage() const;

    // The settings a window holds now, as settingValues names them.
    static Settings fromForm(model::Form& form);

    // nullptr when the configuration has no such setting.
    const SettingValue* find(const QString& name) const;

    // Settings first, sorted by name; then the grid cells the image carries, grid by grid in
    // name order, row by row: the order settingValues gives.
    std::vector<NamedValue> namedValues() const;

    // The settings whose values differ from `other`'s, in this configuration's order (a name
    // only `other` holds last). Numbers compare as numbers: "+50" is the 50 the image holds.
    std::vector<SettingChange> changesTo(const Settings& other) const;

    bool operator==(const Settings&) const = default;

  private:
    std::vector<std::pair<QString, SettingValue>> values_;
};

// The same image from a configuration with no window: what the encoder would write back into
// a window (the factory code, names filled up with "x") goes only into the image, and a
// refusal names the setting by its element name.
QByteArray encodeSettings(const Settings& settings);

}  // namespace zat::image
