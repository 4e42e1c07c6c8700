#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "setting_values.h"

namespace zat {
class EventPump;
class Timer;
}  // namespace zat
namespace zat::model {
class Form;
}

namespace zat::app {

class SafeWrites;

// One setting whose value in the window is not the reference's.
struct SettingDifference {
    QString name;       // as settingValues names it: "Text_short1", "MSFlexGrid_z_o(1,0)"
    QString reference;  // the value the reference holds
};

// The settings whose values differ between a reference and the window now, in the order of
// the reference's list. The one place the window's comparison is made.
std::vector<SettingDifference> differencesFrom(model::Form& form,
                                               const std::vector<image::NamedValue>& reference);

// Puts one value into the window the way an installer would: through the element, so its
// rules run (a grid mark is clicked when its grid takes clicks). False when the name is not
// a setting of the window.
bool putValue(model::Form& form, const QString& setting, const QString& value);

// What the window is compared with: the settings last read from the device on the line now;
// failing that, those of the file last opened or saved; failing that, nothing. It follows
// every edit (a moment later, once a burst of changes such as a read is over), every read,
// write, file open and save, and says when its differences may have changed.
class WindowReference {
  public:
    enum class Source { None, Device, File };

    // elements: the form's layoutElements, which the window works out once for all its aids.
    WindowReference(model::Form& form, SafeWrites& safeWrites, EventPump& pump,
                    const image::LayoutElements& elements);
    ~WindowReference();
    WindowReference(const WindowReference&) = delete;
    WindowReference& operator=(const WindowReference&) = delete;

    Source source() const;
    // Setting name to the reference's value, for every setting that differs now.
    const std::map<QString, QString>& differences();
    bool differs(const QString& setting) { return differences().count(setting) != 0; }
    // "изменено: в устройстве «old»" ("в файле"); "" when the setting does not differ.
    QString note(const QString& setting);
    // How many settings on each page of SSTab1 differ (the strip's are not counted).
    std::vector<int> countsByPage(int pages);

    // Puts the reference's value back into one setting; false when it does not differ.
    bool takeBack(const QString& setting);
    // Puts back every differing setting; returns how many differed.
    int takeAllBack();

    // Called a moment after anything that may have changed the differences.
    void setOnChanged(std::function<void()> f) { onChanged_ = std::move(f); }
    // Compares now instead of a moment later.
    void refresh();

  private:
    void schedule();

    model::Form& form_;
    SafeWrites& safeWrites_;
    std::unique_ptr<Timer> timer_;
    std::shared_ptr<bool> alive_;
    std::function<void()> onChanged_;
    bool dirty_ = true;
    std::map<QString, QString> differences_;
};

}  // namespace zat::app
