#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "setting_values.h"

class QUndoStack;

namespace zat {
class EventPump;
class Timer;
}  // namespace zat
namespace zat::model {
class Form;
}

namespace zat::ui {

// Undo and redo of the window's settings: every edit (a burst of typing in one field is
// one step), and every change of the whole window (a factory reset, a file opened, a read)
// is a step of a QUndoStack. A step keeps the settings before and after it; undoing puts
// the earlier ones back through the elements, so their rules run as for an edit.
class WindowHistory : public QObject {
    Q_OBJECT
  public:
    using Values = std::vector<image::NamedValue>;

    // elements: the form's layoutElements, which the window works out once for all its aids.
    WindowHistory(model::Form& form, EventPump& pump, const image::LayoutElements& elements,
                  QObject* parent = nullptr);
    ~WindowHistory() override;

    QUndoStack& stack() { return *stack_; }
    // Runs a change of the whole window as one step under the name given.
    void record(const QString& text, const std::function<void()>& change);
    // Undo and redo; a change not recorded yet becomes a step first.
    void undo();
    void redo();
    // Takes any change not recorded yet as a step now (else it is taken a moment later).
    void settle();

  private:
    friend class SettingsStep;
    void restore(const Values& values);
    void push(const QString& text);

    model::Form& form_;
    QUndoStack* stack_;
    std::unique_ptr<Timer> timer_;
    std::shared_ptr<bool> alive_;
    Values last_;
    bool restoring_ = false;
};

}  // namespace zat::ui
