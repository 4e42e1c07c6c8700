/*
 * Keeps an undo history of the form's settings as snapshots of all setting values. Observers on
 * each watched element arm a short timer, and when it fires, settle pushes one step, so a burst of
 * changes becomes one step. record pushes a named step around an explicit change. Undo and redo
 * put a snapshot back through restore, which mutes the observers while it reapplies the
 * differences.
 */
#include "window_history.h"

#include <QUndoStack>
#include <map>

#include "element_labels.h"
#include "event_pump.h"
#include "form.h"
#include "window_reference.h"
#include "zat_error.h"

namespace zat::ui {

namespace {
// With a 1 ms interval, all changes made before the timer's tick are folded into one step; an
// interval of 0 marks the timer as stopped.
constexpr int kSettleMs = 1;
constexpr int kSteps = 100;
// Rules that one value raises may change another already put back: a few rounds settle it.
constexpr int kRestoreRounds = 3;
// Steps that edit the same single setting one after another merge (typing in a field).
constexpr int kEditId = 1;
}  // namespace

class SettingsStep : public QUndoCommand {
  public:
    SettingsStep(WindowHistory& history, WindowHistory::Values before, WindowHistory::Values after,
                 const QString& text, QString setting)
        : QUndoCommand(text),
          history_(history),
          before_(std::move(before)),
          after_(std::move(after)),
          setting_(std::move(setting)) {}

    void undo() override { history_.restore(before_); }
    void redo() override {
        // The change has happened already when the step is pushed.
        if (first_) {
            // QUndoStack::push calls redo immediately, so that first call must not restore
            // anything.
            first_ = false;
            return;
        }
        history_.restore(after_);
    }
    // Only single-setting steps share an id and can merge; -1 keeps named and multi-setting steps
    // apart.
    int id() const override { return setting_.isEmpty() ? -1 : kEditId; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const SettingsStep*>(other);
        // A merged step keeps its first before and takes the latest after.
        if (next->setting_ != setting_) return false;
        after_ = next->after_;
        return true;
    }

  private:
    WindowHistory& history_;
    WindowHistory::Values before_;
    WindowHistory::Values after_;
    QString setting_;
    bool first_ = true;
};

WindowHistory::WindowHistory(model::Form& form, EventPump& pump,
                             const image::LayoutElements& elements, QObject* parent)
    : QObject(parent),
      form_(form),
      stack_(new QUndoStack(this)),
      timer_(pump.createTimer()),
      alive_(std::make_shared<bool>(true)),
      last_(image::settingValues(form)) {
    stack_->setUndoLimit(kSteps);
    timer_->setOnTick([this] { settle(); });
    std::weak_ptr<bool> token = alive_;
    auto watch = [this, token](model::Element* e) {
        e->observers().add([this, token] {
            // Changes made by restore are ignored, and an already armed timer is left alone so
            // that later changes do not push its tick back.
            if (token.expired() || restoring_) return;
            if (timer_->interval() == 0) timer_->setInterval(kSettleMs);
        });
    };
    for (model::Element* e : elements.settings) watch(e);
    for (model::Grid* g : elements.grids) watch(g);
}

WindowHistory::~WindowHistory() {
    timer_->setInterval(0);
}

void WindowHistory::settle() {
    timer_->setInterval(0);
    push(QString());
}

void WindowHistory::push(const QString& text) {
    Values now = image::settingValues(form_);
    // Nothing is pushed when the values equal the last snapshot, e.g. a value typed and put back
    // before the tick.
    if (now == last_) return;
    const std::vector<image::SettingChange> changes = image::settingChanges(last_, now);
    QString setting;
    QString name = text;
    if (name.isEmpty()) {
        if (changes.size() == 1) {
            setting = changes.front().name;
            name = QStringLiteral("Изменение: %1").arg(model::describeSetting(form_, setting));
        } else {
            name = QStringLiteral("Изменение настроек: %1").arg(changes.size());
        }
    }
    Values before = std::move(last_);
    last_ = now;
    stack_->push(new SettingsStep(*this, std::move(before), std::move(now), name, setting));
}

void WindowHistory::record(const QString& text, const std::function<void()>& change) {
    // Pending edits are settled first so that they do not end up in the named step, and the timer
    // is stopped afterwards so that the change's own observers do not push a second step.
    settle();
    change();
    timer_->setInterval(0);
    push(text);
}

void WindowHistory::undo() {
    settle();
    stack_->undo();
}

void WindowHistory::redo() {
    settle();
    stack_->redo();
}

void WindowHistory::restore(const Values& values) {
    timer_->setInterval(0);
    restoring_ = true;
    // Lists first (an output's mode decides what its other settings may be), then check
    // boxes, texts and the grids' marks.
    auto rank = [this](const QString& name) {
        const model::Element* e = form_.reg.find(name);
        if (!e) return 3;
        return e->kind() == model::Kind::List ? 0 : e->kind() == model::Kind::Check ? 1 : 2;
    };
    // Each round compares the form with the target and puts back what still differs; differences
    // left after three rounds stay.
    for (int round = 0; round < kRestoreRounds; ++round) {
        const std::vector<image::SettingChange> changes =
            image::settingChanges(image::settingValues(form_), values);
        if (changes.empty()) break;
        std::multimap<int, const image::SettingChange*> ordered;
        for (const image::SettingChange& c : changes) ordered.emplace(rank(c.name), &c);
        for (const auto& [r, c] : ordered) {
            try {
                app::putValue(form_, c->name, c->after);
            } catch (const ZatError&) {
                // A value the element no longer takes stays as it is.
            }
        }
    }
    restoring_ = false;
    // The snapshot is read back from the form rather than taken from values, so a refused value
    // does not later show up as a new change.
    last_ = image::settingValues(form_);
}

}  // namespace zat::ui
