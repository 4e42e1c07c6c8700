/*
 * Lists the settings that differ between two configurations and lets the installer take a
 * right-hand value into the window. refresh() asks each Side for its values again, compares them
 * and rebuilds the tree. Each run of one page gets a header item, with a line under it for each
 * setting. A line holds its setting name and right value in item data; headers hold none, which is
 * how takeCurrent, the context menu and updateButtons tell them apart. takeCurrent calls Take,
 * refreshes, and moves the cursor to the line that was below.
 */
#include "compare_dialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "element_labels.h"
#include "form.h"

namespace zat::ui {
namespace {

// Holds the setting name; null on page headers.
constexpr int kSettingRole = Qt::UserRole;
// Holds the right side's raw value, which is what Take receives.
constexpr int kValueRole = Qt::UserRole + 1;

}  // namespace

CompareDialog::CompareDialog(model::Form& names, Side left, Side right, Take take, QWidget* parent)
    : QDialog(parent),
      names_(names),
      left_(std::move(left)),
      right_(std::move(right)),
      takeValue_(std::move(take)) {
    setWindowTitle(QStringLiteral("Сравнение: %1 и %2").arg(left_.title, right_.title));
    auto* v = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    v->addWidget(summary_);

    list_ = new QTreeWidget(this);
    list_->setAccessibleName(QStringLiteral("Отличающиеся настройки"));
    list_->setColumnCount(3);
    list_->setHeaderLabels({QStringLiteral("Настройка"), left_.title, right_.title});
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setMinimumSize(720, 360);
    v->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox(this);
    // Two files side by side: nothing to take into the window.
    take_ = takeValue_ ? buttons->addButton(QStringLiteral("Взять это значение"),
                                            QDialogButtonBox::ActionRole)
                       : new QPushButton(QStringLiteral("Взять это значение"), this);
    // take_ exists in both cases, so updateButtons and takeButton() never see null; without Take
    // it sits outside the box, hidden.
    take_->setToolTip(
        QStringLiteral("Занести в окно значение настройки из правого столбца (Enter)"));
    take_->setHidden(!takeValue_);
    // No button becomes the default, so Enter on a line reaches itemActivated instead of pressing
    // a button.
    take_->setAutoDefault(false);
    QPushButton* again =
        buttons->addButton(QStringLiteral("Сравнить заново"), QDialogButtonBox::ActionRole);
    again->setAutoDefault(false);
    QPushButton* close =
        buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setAutoDefault(false);
    v->addWidget(buttons);

    connect(take_, &QPushButton::clicked, this, [this] { takeCurrent(); });
    connect(again, &QPushButton::clicked, this, [this] { refresh(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Enter or a double click takes the value only when a Take was given.
    connect(list_, &QTreeWidget::itemActivated, this, [this] {
        if (takeValue_) takeCurrent();
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu is offered only for a setting line, never for a page header.
        if (!takeValue_ || !list_->currentItem() ||
            list_->currentItem()->data(0, kSettingRole).isNull())
            return;
        QMenu menu(list_);
        menu.addAction(QStringLiteral("Взять это значение"), this, [this] { takeCurrent(); });
        menu.exec(list_->viewport()->mapToGlobal(at));
    });
    // The first comparison fills the list before the dialog is shown.
    refresh();
}

void CompareDialog::refresh() {
    // The current setting is remembered, so the same line is selected again after the rebuild.
    const QString current =
        list_->currentItem() ? list_->currentItem()->data(0, kSettingRole).toString() : QString();
    list_->clear();
    const std::optional<app::Configuration> a = left_.values();
    const std::optional<app::Configuration> b = right_.values();
    // When a side is unavailable the list stays empty and the summary names the left side if it is
    // missing, else the right.
    if (!a || !b) {
        summary_->setText(QStringLiteral("Сравнить нельзя: нет настроек «%1».")
                              .arg(!a ? left_.title : right_.title));
        updateButtons();
        return;
    }
    const std::vector<app::Difference> found = app::differences(names_, *a, *b);
    summary_->setText(found.empty() ? QStringLiteral("Настройки не отличаются.")
                                    : QStringLiteral("Отличаются настроек: %1").arg(found.size()));
    QTreeWidgetItem* page = nullptr;
    // Starting at -2 cannot match any page, including -1 for settings outside pages. A new header
    // starts each time the page number changes from one difference to the next.
    int pageIndex = -2;
    QTreeWidgetItem* again = nullptr;
    for (const app::Difference& d : found) {
        if (!page || d.page != pageIndex) {
            pageIndex = d.page;
            const QString title =
                d.page < 0 ? QStringLiteral("Вне страниц")
                           : QStringLiteral("Страница «%1»").arg(model::pageTitle(names_, d.page));
            page = new QTreeWidgetItem(list_, {title});
            page->setFirstColumnSpanned(true);
            page->setExpanded(true);
        }
        auto* line = new QTreeWidgetItem(page, {d.label, app::valueText(names_, d.setting, d.left),
                                                app::valueText(names_, d.setting, d.right)});
        line->setData(0, kSettingRole, d.setting);
        line->setData(0, kValueRole, d.right);
        line->setToolTip(0, d.setting);
        // The line of the previously current setting is kept for reselection.
        if (d.setting == current) again = line;
    }
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* p = list_->topLevelItem(i);
        // Each header gets its line count, for example "…: 3".
        p->setText(0, p->text(0) + QStringLiteral(": %1").arg(p->childCount()));
    }
    // The previous setting's line is reselected; otherwise the first line of the first page. A
    // header is only ever created together with a line, so child(0) exists.
    if (again)
        list_->setCurrentItem(again);
    else if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0)->child(0));
    updateButtons();
}

bool CompareDialog::takeCurrent() {
    QTreeWidgetItem* item = list_->currentItem();
    // Returns false without Take, without a current item, or on a header.
    if (!takeValue_ || !item || item->data(0, kSettingRole).isNull()) return false;
    // The line below takes the place of the one taken.
    QTreeWidgetItem* next = list_->itemBelow(item);
    while (next && next->data(0, kSettingRole).isNull()) next = list_->itemBelow(next);
    const QString nextSetting = next ? next->data(0, kSettingRole).toString() : QString();
    // The line below, skipping headers, was found before this call because refresh rebuilds every
    // item.
    takeValue_(item->data(0, kSettingRole).toString(), item->data(0, kValueRole).toString());
    refresh();
    // When the following setting is still listed, its line becomes current; otherwise refresh's
    // own choice stays.
    for (QTreeWidgetItemIterator it(list_); *it; ++it)
        if ((*it)->data(0, kSettingRole).toString() == nextSetting && !nextSetting.isEmpty())
            list_->setCurrentItem(*it);
    return true;
}

QStringList CompareDialog::listedSettings() const {
    QStringList out;
    // Only setting lines are listed; headers are skipped.
    for (QTreeWidgetItemIterator it(list_); *it; ++it)
        if (!(*it)->data(0, kSettingRole).isNull()) out << (*it)->data(0, kSettingRole).toString();
    return out;
}

void CompareDialog::updateButtons() {
    const QTreeWidgetItem* item = list_->currentItem();
    // Enabled only when Take exists and a setting line is current.
    take_->setEnabled(bool(takeValue_) && item && !item->data(0, kSettingRole).isNull());
}

}  // namespace zat::ui
