/*
 * Sets up the window's editing aids on the application's form. WindowReference, WindowHistory and
 * ChangeMarks are built from one layout element list. The reference is owned here, the history is
 * a child of these tools, and the marks are a child of the window. Undo and redo follow the
 * history's QUndoStack for their state and texts. While these tools live, the form's factory-reset
 * command goes through factoryReset; the destructor restores it.
 */
#include "edit_tools.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>
#include <QUndoStack>

#include "change_marks.h"
#include "configurator_app.h"
#include "dialogs.h"
#include "find_setting.h"
#include "window_history.h"
#include "window_reference.h"

namespace zat::ui {

namespace {
// Also names the reset's step in the history.
const QString kResetTitle = QStringLiteral("Сброс в заводские настройки");
const QString kResetQuestion = QStringLiteral(
    "Вернуть в окне заводские значения всех настроек?\n\n"
    "Изменится только окно: в устройстве настройки останутся прежними, пока вы не нажмёте "
    "«Записать настройки». Сброс можно отменить (Ctrl+Z).");

QAction* makeAction(QWidget* window, const QString& text, const QKeySequence& keys,
                    const QString& tip) {
    // The action belongs to the window and is added to it, so its shortcut works anywhere in that
    // window.
    auto* a = new QAction(text, window);
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setToolTip(tip);
    window->addAction(a);
    return a;
}
}  // namespace

EditTools::EditTools(app::ConfiguratorApp& app, const ElementBinder& binder, QTabWidget* tabs,
                     QWidget* window, std::function<void(const QString&)> showSetting)
    : QObject(window), app_(app), window_(window), showSetting_(std::move(showSetting)) {
    model::Form& f = app_.form();
    // Both watch every setting of the image layout: it is worked out once.
    const image::LayoutElements elements = image::layoutElements(f);
    reference_ =
        std::make_unique<app::WindowReference>(f, app_.safeWrites(), app_.pump(), elements);
    history_ = new WindowHistory(f, app_.pump(), elements, this);
    marks_ = new ChangeMarks(f, *reference_, binder, tabs, window);

    undo_ = makeAction(window, QStringLiteral("Отменить"), QKeySequence::Undo,
                       QStringLiteral("Отменить последнее изменение настроек в окне"));
    redo_ = makeAction(window, QStringLiteral("Повторить"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                       QStringLiteral("Повторить отменённое изменение настроек"));
    find_ = makeAction(window, QStringLiteral("Найти настройку"), QKeySequence::Find,
                       QStringLiteral("Найти настройку по части её названия, имени или значения"));
    QUndoStack& stack = history_->stack();
    // The starting state is set by hand, because the stack's signals fire only on later changes.
    undo_->setEnabled(stack.canUndo());
    redo_->setEnabled(stack.canRedo());
    connect(&stack, &QUndoStack::canUndoChanged, undo_, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redo_, &QAction::setEnabled);
    // The tool tip names the step that would be undone, or just the verb when there is none.
    connect(&stack, &QUndoStack::undoTextChanged, undo_, [this](const QString& text) {
        undo_->setToolTip(text.isEmpty() ? QStringLiteral("Отменить")
                                         : QStringLiteral("Отменить: ") + text);
    });
    connect(&stack, &QUndoStack::redoTextChanged, redo_, [this](const QString& text) {
        redo_->setToolTip(text.isEmpty() ? QStringLiteral("Повторить")
                                         : QStringLiteral("Повторить: ") + text);
    });
    connect(undo_, &QAction::triggered, this, [this] { history_->undo(); });
    connect(redo_, &QAction::triggered, this, [this] { history_->redo(); });
    // The find dialog is created on first use.
    connect(find_, &QAction::triggered, this, [this] { findDialog().start(); });

    // The factory reset asks first and is one step of the history.
    f.Command_flat.setOnClick([this] { factoryReset(); });
}

EditTools::~EditTools() {
    model::Form& f = app_.form();
    // The form's own handler is put back, so the command still works without these tools.
    f.Command_flat.setOnClick([&f] { f.Command_flat_Click(); });
    // The marks follow the comparison: they go before it does (children would go after).
    delete marks_.data();
    // The history goes with these tools' children, after this destructor: what its stack
    // says then reaches no one.
    if (history_) history_->stack().disconnect();
}

ChangeMarks& EditTools::marks() {
    return *marks_;
}

QAction* EditTools::takeBackAction() const {
    return marks_->takeBackAction();
}

QAction* EditTools::takeAllBackAction() const {
    return marks_->takeAllBackAction();
}

void EditTools::factoryReset() {
    // Only a Yes answer resets.
    if (app_.dialogs().question(kResetQuestion, kResetTitle, true) != Dialogs::Answer::Yes) return;
    model::Form& f = app_.form();
    // The reset runs inside record, so one undo brings every value back.
    history_->record(kResetTitle, [&f] { f.Command_flat_Click(); });
}

FindSettingDialog& EditTools::findDialog() {
    if (!find_dialog_) {
        // The dialog is a child of the window and is made once.
        find_dialog_ = new FindSettingDialog(app_.form(), window_);
        connect(find_dialog_, &FindSettingDialog::settingChosen, this,
                [this](const QString& setting) {
                    // The main window is activated first, so the cursor lands there when the
                    // setting is shown.
                    window_->activateWindow();
                    showSetting_(setting);
                });
    }
    return *find_dialog_;
}

void EditTools::pageBuilt() {
    // Widgets built after the last apply get their marks now.
    marks_->apply();
}

QWidget* EditTools::row() {
    // The row is built once and returned again on later calls.
    if (row_) return row_;
    row_ = new QWidget(window_);
    auto* h = new QHBoxLayout(row_);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    // Short words on the buttons; the actions' own texts name them in full.
    const std::pair<QAction*, QString> buttons[] = {
        {undo_, QStringLiteral("Отменить")},
        {redo_, QStringLiteral("Повторить")},
        {find_, QStringLiteral("Найти…")},
        {marks_->takeAllBackAction(), QStringLiteral("Вернуть всё")}};
    for (const auto& [a, words] : buttons) {
        auto* b = new QToolButton(row_);
        b->setDefaultAction(a);
        b->setText(words);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::StrongFocus);
        // Assistive technology reads the action's full text rather than the short word.
        b->setAccessibleName(a->text());
        // The button's tool tip names its shortcut, as the strip's buttons do.
        const QString keys = a->shortcut().toString(QKeySequence::NativeText);
        // For example, the tool tip "Undo" with the keys "Ctrl+Z" becomes "Undo (Ctrl+Z)".
        b->setAccessibleDescription(a->toolTip() + QStringLiteral(" (") + keys + u')');
        h->addWidget(b);
    }
    // The stretch keeps the buttons packed at the left.
    h->addStretch();
    return row_;
}

}  // namespace zat::ui
