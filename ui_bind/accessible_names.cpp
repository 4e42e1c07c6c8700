/*
 * Supplies accessibility interfaces for bound check boxes and combo boxes through a Qt factory.
 * The factory answers only for objects carrying the binder's "zatBound" property and returns null
 * for the rest, leaving them to Qt's defaults. Each interface reports the widget's accessibleName
 * as its Name, falling back to the caption or current item when none is set, and adds toggle or
 * popup actions. installAccessibleNames registers the factory once per process.
 */
#include "accessible_names.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>

namespace zat::ui {

namespace {

// Set by the binder on every widget it binds.
constexpr char kBound[] = "zatBound";

QString givenName(const QWidget* w, const QString& otherwise) {
    const QString n = w->accessibleName();
    return n.isEmpty() ? otherwise : n;
}

class NamedCheckBox : public QAccessibleWidget {
  public:
    explicit NamedCheckBox(QCheckBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override {
        // Captions hold "&&" for a literal ampersand, so it is undone for speech: "A && B" is read
        // as "A & B".
        const QString caption = box()->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        if (t == QAccessible::Name) return givenName(box(), caption);
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = box()->checkState() == Qt::Checked;
        s.checkStateMixed = box()->checkState() == Qt::PartiallyChecked;
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // A disabled box ignores every action, including the base class's.
        if (!box()->isEnabled()) return;
        // As Qt's own interface does: the box changes state without a click.
        if (action == toggleAction() || action == pressAction())
            box()->toggle();
        else
            QAccessibleWidget::doAction(action);
    }

  private:
    QCheckBox* box() const { return static_cast<QCheckBox*>(widget()); }
};

class NamedComboBox : public QAccessibleWidget {
  public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        // Name falls back to the current item, while Value is always the current item.
        if (t == QAccessible::Name) return givenName(box(), box()->currentText());
        if (t == QAccessible::Value) return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (!box()->isEnabled()) return;
        if (action == showMenuAction() || action == pressAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

  private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* namedInterfaces(const QString&, QObject* object) {
    // Returning null lets Qt choose another interface for unbound or other widgets.
    if (!object || !object->property(kBound).toBool()) return nullptr;
    if (auto* box = qobject_cast<QCheckBox*>(object)) return new NamedCheckBox(box);
    if (auto* box = qobject_cast<QComboBox*>(object)) return new NamedComboBox(box);
    return nullptr;
}

}  // namespace

void installAccessibleNames() {
    // The function-local static is initialised once, so repeated calls never register the factory
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(namedInterfaces);
        return true;
    }();
    (void)installed;
}

}  // namespace zat::ui
