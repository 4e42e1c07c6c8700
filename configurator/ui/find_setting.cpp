/*
 * Searches a form's settings for words and offers the matches in a dialog. findSettings ranks each
 * setting by where the words appear and orders the results. The dialog reruns it on every edit of
 * its line and lists each match with its page title, keeping the setting's name in the item under
 * a private data role. On Enter or activation it hides and emits that name. start() runs a fresh
 * search before showing the dialog, so a reopened dialog never shows a stale list.
 */
#include "find_setting.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "configuration_compare.h"
#include "element_labels.h"
#include "form.h"
#include "setting_values.h"
#include "window_reference.h"

namespace zat::ui {

namespace {
// Item data role that holds the setting's name; it sits above Qt::UserRole so it does not clash
// with Qt's own roles such as the display text.
constexpr int kSettingRole = Qt::UserRole + 1;
}  // namespace

std::vector<FoundSetting> findSettings(model::Form& form, const QString& words) {
    // simplified() trims and collapses inner whitespace, so "  a   b " searches for "a b"; blank
    // input returns no matches.
    const QString wanted = words.simplified();
    std::vector<FoundSetting> found;
    if (wanted.isEmpty()) return found;
    std::vector<int> ranks;
    for (const auto& [name, value] : image::settingValues(form)) {
        const model::SettingPlace place = model::settingPlace(form, name);
        // The rank is the first place the words appear: 0 for the label, 1 for the element name, 2
        // for the shown value; the value is formatted only when the first two miss.
        int rank = -1;
        if (place.label.contains(wanted, Qt::CaseInsensitive))
            rank = 0;
        else if (name.contains(wanted, Qt::CaseInsensitive))
            rank = 1;
        else if (app::shownValue(form, name, value).contains(wanted, Qt::CaseInsensitive))
            rank = 2;
        if (rank < 0) continue;
        // found and ranks grow together, so index i of one describes index i of the other.
        found.push_back({name, place.label, place.page});
        ranks.push_back(rank);
    }
    // Sorting indices rather than found itself keeps each rank paired with its setting.
    std::vector<std::size_t> order(found.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Pages in their order; the strip beside them last.
    auto pageKey = [](int page) { return page < 0 ? 1000 : page; };
    // Rank decides first, then page, with a negative page counting as 1000, after every real page;
    // stable_sort keeps settingValues' order among ties. Example: label hits on pages 3 and -1 and
    // a name hit on page 0 come out as page 3, page -1, then page 0.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (ranks[a] != ranks[b]) return ranks[a] < ranks[b];
        return pageKey(found[a].page) < pageKey(found[b].page);
    });
    std::vector<FoundSetting> sorted;
    for (std::size_t i : order) sorted.push_back(found[i]);
    return sorted;
}

FindSettingDialog::FindSettingDialog(model::Form& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("find_setting"));
    setWindowTitle(QStringLiteral("Найти настройку"));
    auto* v = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("&Часть названия, имени или значения:"), this);
    v->addWidget(caption);
    words_ = new QLineEdit(this);
    words_->setObjectName(QStringLiteral("find_setting_words"));
    words_->setAccessibleName(QStringLiteral("Найти настройку"));
    words_->setAccessibleDescription(QStringLiteral(
        "Введите часть названия настройки, имени элемента или значения; стрелки выбирают "
        "найденную, Enter показывает её"));
    caption->setBuddy(words_);
    v->addWidget(words_);
    matches_ = new QListWidget(this);
    matches_->setObjectName(QStringLiteral("find_setting_matches"));
    matches_->setAccessibleName(QStringLiteral("Найденные настройки"));
    matches_->setAccessibleDescription(
        QStringLiteral("Настройка и её страница; Enter показывает настройку"));
    v->addWidget(matches_, 1);
    resize(560, 360);

    // Every keystroke reruns the whole search and rebuilds the list.
    connect(words_, &QLineEdit::textChanged, this, [this] { search(); });
    connect(words_, &QLineEdit::returnPressed, this, [this] { choose(); });
    connect(matches_, &QListWidget::itemActivated, this, [this] { choose(); });
    // The filter lets the line keep focus while Up and Down move the selection in the list.
    words_->installEventFilter(this);
}

void FindSettingDialog::start() {
    search();
    show();
    raise();
    activateWindow();
    words_->setFocus(Qt::ShortcutFocusReason);
    // Selected words are replaced by the first key typed after reopening.
    words_->selectAll();
}

bool FindSettingDialog::eventFilter(QObject* watched, QEvent* event) {
    // The arrows in the line move through the matches.
    if (watched == words_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && matches_->count() > 0) {
            // Moves one row and clamps at the ends: Down on the last row stays there, and with no
            // current row (-1) both Down and Up land on row 0.
            const int row = std::clamp(matches_->currentRow() + (key == Qt::Key_Down ? 1 : -1), 0,
                                       matches_->count() - 1);
            matches_->setCurrentRow(row);
            // Returning true swallows the arrow, so the line's own cursor does not move.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FindSettingDialog::search() {
    matches_->clear();
    for (const FoundSetting& f : findSettings(form_, words_->text())) {
        const QString page = model::pageTitle(form_, f.page);
        const QString text =
            page.isEmpty() ? f.label : QStringLiteral("%1 — страница «%2»").arg(f.label, page);
        auto* item = new QListWidgetItem(text, matches_);
        item->setData(kSettingRole, f.setting);
        item->setToolTip(f.setting);
    }
    // Selecting the first row lets Enter in the line choose the best match at once.
    if (matches_->count() > 0) matches_->setCurrentRow(0);
}

void FindSettingDialog::choose() {
    const QListWidgetItem* item = matches_->currentItem();
    // Enter with no matches does nothing and leaves the dialog open.
    if (!item) return;
    const QString setting = item->data(kSettingRole).toString();
    // The dialog is hidden rather than destroyed, so start() can reopen it with its words kept.
    hide();
    emit settingChosen(setting);
}

}  // namespace zat::ui
