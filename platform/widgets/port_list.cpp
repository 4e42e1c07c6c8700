/*
 * A combo box whose port item texts stay fixed, while each item gets a detail line, tool tip,
 * accessible text, font and colour from a survey of the device folders. survey builds a Layout,
 * fill writes it into the items, and refresh runs both on demand and before the popup opens. After
 * the first show, folder changes (after a settle delay) and a poll timer run checkForChanges
 * against last_. A changed summary lets followChoice move the selection to where the chosen device
 * now sits.
 */
#include "port_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>

namespace zat {
namespace {

// Draws an item as its name with a smaller second line under it (the device, its stable name,
// the adapter's serial number).
class PortItemDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The room outside the name's text is taken as margins, and the width grows to fit the detail
    // with those same margins, plus one small line of height. For example, a hint 120 wide, a name
    // 80 wide and a detail 150 wide give 190.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString detail = index.data(PortList::DetailRole).toString();
        if (detail.isEmpty()) return size;
        const QFontMetrics small(detailFont(option.font));
        const int margins = size.width() - option.fontMetrics.horizontalAdvance(
                                               index.data(Qt::DisplayRole).toString());
        size.setWidth(std::max(size.width(), small.horizontalAdvance(detail) + margins));
        size.setHeight(size.height() + small.height());
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString detail = index.data(PortList::DetailRole).toString();
        if (detail.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString name = opt.text;
        // The style draws background, selection and focus with the text cleared, so the name and
        // detail painted here are not drawn twice.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const QRect r =
            style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(4, 0, -4, 0);
        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        const QColor text = selected ? opt.palette.color(group, QPalette::HighlightedText)
                                     : opt.palette.color(group, QPalette::Text);
        const QFont small = detailFont(opt.font);
        const int nameHeight = QFontMetrics(opt.font).height();
        painter->save();
        painter->setPen(text);
        painter->setFont(opt.font);
        painter->drawText(QRect(r.left(), r.top(), r.width(), nameHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->setFont(small);
        QColor second = text;
        // Unselected details are dimmed to 75% opacity; on the selection colour they keep full
        // contrast.
        if (!selected) second.setAlphaF(0.75f);
        painter->setPen(second);
        const QFontMetrics fm(small);
        painter->drawText(QRect(r.left(), r.top() + nameHeight, r.width(), fm.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(detail, Qt::ElideMiddle, r.width()));
        painter->restore();
    }

  private:
    static QFont detailFont(QFont font) {
        font.setBold(false);
        // Point sizes shrink to 85%, so 10 becomes 8.5. Pixel sizes shrink the same way but not
        // below 8, so 12 gives 10 and 9 gives 8.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 0.85);
        else if (font.pixelSize() > 0)
            font.setPixelSize(std::max(8, font.pixelSize() * 85 / 100));
        return font;
    }
};

QString canonical(const QString& path) {
    // canonicalFilePath resolves links and yields empty for a path that does not exist; an empty
    // path returns empty at once.
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

}  // namespace

QString PortList::Layout::identity(int item) const {
    // Out-of-range items and items whose device is absent have no identity, so followChoice never
    // chases an empty device.
    if (item < 0 || item >= int(mappings.size()) || !present[std::size_t(item)]) return {};
    const QString& stable = stableNames[std::size_t(item)];
    // The stable name is preferred because it stays the same whichever ttyUSBn the adapter gets;
    // without one, the resolved device path is used.
    return stable.isEmpty() ? canonical(mappings[std::size_t(item)].device) : stable;
}

PortList::PortList(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new PortItemDelegate(this));
}

void PortList::setSources(Sources sources) {
    sources_ = std::move(sources);
    if (poll_) poll_->setInterval(sources_.pollMs);
    if (settle_) settle_->setInterval(sources_.settleMs);
}

PortList::Layout PortList::survey() const {
    Layout l;
    l.mappings = com_ports::ComPortMap(sources_.deviceFolder, sources_.environment).mappings();
    const StableNames names(sources_.stableNameFolder);
    for (const com_ports::Mapping& m : l.mappings) {
        // A mapping counts as present only when it names a device and that path exists now. Stable
        // names are looked up only for present mappings.
        const bool present = !m.device.isEmpty() && QFileInfo::exists(m.device);
        l.present.push_back(present);
        l.stableNames.push_back(present ? names.of(m.device) : QString());
        // Each mapping adds one line of device, source, resolved path and stable name, so any
        // change among them changes the compared summary.
        l.summary += QStringLiteral("%1|%2|%3|%4\n")
                         .arg(m.device)
                         .arg(int(m.source))
                         .arg(present ? canonical(m.device) : QString(), l.stableNames.back());
    }
    return l;
}

void PortList::refresh() {
    const Layout now = survey();
    // Before watching starts, last_ is not kept, so refresh only fills the items; while watching,
    // a change also moves the choice.
    if (watching_) {
        if (now.summary != last_.summary) followChoice(last_, now);
        last_ = now;
    }
    fill(now);
}

void PortList::fill(const Layout& layout) {
    const std::vector<SerialPortFacts> known =
        sources_.knownPorts ? sources_.knownPorts() : std::vector<SerialPortFacts>();
    QFont present = font();
    present.setBold(true);
    const QColor empty = palette().color(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < count() && i < int(layout.mappings.size()); ++i) {
        const std::size_t at = std::size_t(i);
        const com_ports::Mapping& m = layout.mappings[at];
        const bool exists = layout.present[at];
        const QString& stable = layout.stableNames[at];
        const SerialPortFacts* facts = exists ? factsOf(known, m.device) : nullptr;
        const QString serial = facts ? facts->serialNumber : QString();

        QString tip = com_ports::ComPortMap::toolTip(i + 1, m);
        if (exists) {
            if (!stable.isEmpty()) tip += QStringLiteral("\nПостоянное имя: ") + stable;
            const QString lines = describeSerialPort(known, m.device);
            if (!lines.isEmpty()) tip += u'\n' + lines;
        } else if (m.source == com_ports::Mapping::Source::Override) {
            tip += QStringLiteral("\nУстройства %1 сейчас нет.").arg(m.device);
        }

        QStringList shown;
        QString spoken = itemText(i) + u' ';
        if (m.device.isEmpty()) {
            shown << QStringLiteral("устройства нет");
            spoken += QStringLiteral("устройства нет");
        } else {
            shown << m.device;
            spoken += QStringLiteral("устройство ") + m.device;
            if (!stable.isEmpty()) {
                shown << stable;
                spoken += QStringLiteral(", постоянное имя ") + stable;
            }
            if (!serial.isEmpty()) {
                shown << QStringLiteral("с/н ") + serial;
                spoken += QStringLiteral(", серийный номер ") + serial;
            }
            if (!exists) {
                shown << QStringLiteral("сейчас нет");
                spoken += QStringLiteral(", сейчас нет");
            }
        }
        setItemData(i, tip, Qt::ToolTipRole);
        setItemData(i, shown.join(QStringLiteral("  ·  ")), DetailRole);
        setItemData(i, spoken, Qt::AccessibleTextRole);
        setItemData(i, tip, Qt::AccessibleDescriptionRole);
        // Present devices get the bold font and absent ones the disabled text colour. The other
        // role is set to an empty QVariant, so a change in presence drops the stale value.
        setItemData(i, exists ? QVariant(present) : QVariant(), Qt::FontRole);
        setItemData(i, exists ? QVariant() : QVariant(empty), Qt::ForegroundRole);
    }
}

void PortList::followChoice(const Layout& before, const Layout& now) {
    if (!isEnabled()) return;  // the port is open on the device it had
    const int chosen = currentIndex();
    const QString was = before.identity(chosen);
    if (was.isEmpty() || now.identity(chosen) == was) return;
    // The first item whose identity now equals the old one takes the choice, and activated is
    // emitted as for a user's choice. With no match, the choice stays where it is.
    for (int j = 0; j < count() && j < int(now.mappings.size()); ++j) {
        if (now.identity(j) != was) continue;
        setCurrentIndex(j);
        emit activated(j);
        return;
    }
}

void PortList::startWatching() {
    if (watching_) return;
    watching_ = true;
    last_ = survey();
    watcher_ = new QFileSystemWatcher(this);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(sources_.settleMs);
    poll_ = new QTimer(this);
    poll_->setInterval(sources_.pollMs);
    // Each folder change restarts the single-shot settle timer, so a burst of changes yields one
    // check settleMs after the last of them.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
    connect(settle_, &QTimer::timeout, this, &PortList::checkForChanges);
    connect(poll_, &QTimer::timeout, this, &PortList::checkForChanges);
    watchFolders();
    poll_->start();
}

void PortList::watchFolders() {
    QStringList wanted{sources_.deviceFolder};
    // The stable names' folder exists only while an adapter is plugged in; until then its
    // parent (or the device folder) tells when it comes.
    const QFileInfo stable(sources_.stableNameFolder);
    // An existing stable-name folder is watched itself; otherwise absolutePath gives its parent,
    // /dev/serial for /dev/serial/by-id.
    wanted << (stable.isDir() ? stable.absoluteFilePath() : stable.absolutePath());
    for (const com_ports::Mapping& m : last_.mappings)
        if (m.source == com_ports::Mapping::Source::Override)
            wanted << QFileInfo(m.device).absolutePath();
    const QStringList watched = watcher_->directories();
    for (const QString& dir : wanted)
        if (!watched.contains(dir) && QFileInfo(dir).isDir()) watcher_->addPath(dir);
}

void PortList::checkForChanges() {
    const Layout now = survey();
    if (now.summary == last_.summary) return;
    const Layout before = std::move(last_);
    last_ = now;
    watchFolders();
    followChoice(before, now);
    fill(now);
}

void PortList::showEvent(QShowEvent* event) {
    QComboBox::showEvent(event);
    // Not during the window's start-up: watching begins once it is on the screen.
    if (!watching_) QTimer::singleShot(200, this, &PortList::startWatching);
}

void PortList::showPopup() {
    refresh();
    QComboBox::showPopup();
    // The popup is as wide as the box; the devices' stable names need more.
    QAbstractItemView* list = view();
    QWidget* popup = list->window();
    if (!popup || popup == window()) return;
    // The wanted width is the widest item plus the popup's frame beyond the viewport; items 300
    // wide, a popup 200 wide and a viewport 190 wide give 310.
    const int wanted = list->sizeHintForColumn(0) + popup->width() - list->viewport()->width();
    if (wanted <= popup->width()) return;
    const QRect room = popup->screen() ? popup->screen()->availableGeometry() : QRect();
    const int width = room.isValid() ? std::min(wanted, room.width()) : wanted;
    int x = popup->x();
    if (room.isValid() && x + width > room.right() + 1)
        x = std::max(room.left(), room.right() + 1 - width);
    popup->setGeometry(x, popup->y(), width, popup->height());
}

}  // namespace zat
