/*
 * Keeps the job list's rows and their records together inside one QTreeWidget. Each top-level item
 * is a JobItem that owns its JobRow, so deleting an item or clearing the view destroys the record
 * too. Row indices shift on insert and removal, but the Key given at insertion stays with the
 * record, so RowOfKey finds a row again afterwards. A row gets a check box only if the view's
 * check-box property was on when it was inserted.
 */
#include "job_list.h"

#include <QFileInfo>
#include <QTreeWidget>
#include <QVariant>
#include <utility>

#include "keys/ui_keys.h"
#include "sources/dvd/dvd_texts.h"

namespace {

// A row of the view that owns its record, so that whatever deletes the row
// deletes the record with it.
class JobItem : public QTreeWidgetItem {
  public:
    JobItem(const QStringList& texts, JobRow record)
        : QTreeWidgetItem(texts, UserType), record(std::move(record)) {}
    JobRow record;
};

// Items of any other type give nullptr, so Record returns nullptr for them as well as for indices
// outside the list.
JobItem* AsJobItem(QTreeWidgetItem* item) {
    return item && item->type() == QTreeWidgetItem::UserType ? static_cast<JobItem*>(item)
                                                             : nullptr;
}

}  // namespace

JobList::JobList(QTreeWidget* view) : view_(view) {}

int JobList::RowCount() const {
    return view_->topLevelItemCount();
}

QTreeWidgetItem* JobList::Item(int row) const {
    return view_->topLevelItem(row);
}

int JobList::AppendRow(const QString& caption, const QString& frameSize, const QString& time,
                       const QString& outputSize, const QString& status, bool checked,
                       JobRow record) {
    return InsertRow(RowCount(), caption, frameSize, time, outputSize, status, checked,
                     std::move(record));
}

int JobList::InsertRow(int row, const QString& caption, const QString& frameSize,
                       const QString& time, const QString& outputSize, const QString& status,
                       bool checked, JobRow record) {
    row = qBound(0, row, RowCount());
    // Only this line changes lastKey_, and it only increases, so the first key is 1 and no key is
    // handed out twice while the list exists. This holds even after Clear, and 0 stays free for
    // records that were never inserted.
    record.Key = ++lastKey_;
    auto* item =
        new JobItem(QStringList{caption, frameSize, time, outputSize, status}, std::move(record));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (view_->property(keys::kCheckBoxesProperty).toBool()) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(kTitle, checked ? Qt::Checked : Qt::Unchecked);
    }
    view_->insertTopLevelItem(row, item);
    return row;
}

JobRow* JobList::Record(int row) {
    JobItem* item = AsJobItem(Item(row));
    return item ? &item->record : nullptr;
}

const JobRow* JobList::Record(int row) const {
    const JobItem* item = AsJobItem(Item(row));
    return item ? &item->record : nullptr;
}

int JobList::RowOfKey(uint64_t key) const {
    for (int row = 0; row < RowCount(); ++row) {
        const JobRow* record = Record(row);
        if (record && record->Key == key)
            return row;
    }
    return -1;
}

QString JobList::Text(int row, Column column) const {
    QTreeWidgetItem* item = Item(row);
    return item ? item->text(column) : QString();
}

void JobList::SetText(int row, Column column, const QString& text) {
    if (QTreeWidgetItem* item = Item(row))
        item->setText(column, text);
}

bool JobList::IsChecked(int row) const {
    QTreeWidgetItem* item = Item(row);
    return item && item->checkState(kTitle) == Qt::Checked;
}

void JobList::SetChecked(int row, bool checked) {
    QTreeWidgetItem* item = Item(row);
    // Rows inserted without check boxes are left unchanged.
    if (item && (item->flags() & Qt::ItemIsUserCheckable))
        item->setCheckState(kTitle, checked ? Qt::Checked : Qt::Unchecked);
}

void JobList::SetAllChecked(bool checked) {
    for (int row = 0; row < RowCount(); ++row)
        SetChecked(row, checked);
}

QList<int> JobList::SelectedRows() const {
    QList<int> rows;
    for (int row = 0; row < RowCount(); ++row)
        if (Item(row)->isSelected())
            rows.append(row);
    return rows;
}

int JobList::FirstSelectedRow() const {
    for (int row = 0; row < RowCount(); ++row)
        if (Item(row)->isSelected())
            return row;
    return -1;
}

void JobList::SelectOnly(int row) {
    view_->clearSelection();
    if (QTreeWidgetItem* item = Item(row)) {
        item->setSelected(true);
        // NoUpdate moves the current item without disturbing the selection just made.
        view_->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
}

int JobList::RemoveSelected() {
    int landing = -1;
    const int steps = RowCount();
    int i = 0;
    // Each step either deletes row i, letting the next row slide into i, or moves past it, and
    // steps caps the loop at the starting count. Traced with five rows and rows 1 and 2 selected:
    // both are deleted at index 1, landing is 1, and the old row 3, now at index 1, is returned.
    for (int step = 0; step < steps && i < RowCount(); ++step) {
        if (Item(i)->isSelected()) {
            delete view_->takeTopLevelItem(i);
            landing = i;
        } else {
            ++i;
        }
    }
    if (RowCount() == 0 || landing < 0)
        return -1;
    return qMin(landing, RowCount() - 1);
}

void JobList::Clear() {
    view_->clear();
}

void JobList::RemoveDiscRows() {
    // Walks backward so that a deletion never shifts the rows still to be visited.
    for (int row = RowCount() - 1; row >= 0; --row)
        if (const JobRow* record = Record(row); record && record->IsDvd())
            delete view_->takeTopLevelItem(row);
}

void JobList::ForgetViewChecks() {
    DiscView.ForgetChecks();
}

int JobList::LongestRow() const {
    std::vector<ConvertInfo> ranges;
    // Every row adds one entry, and rows without a record add an empty ConvertInfo, so positions
    // in ranges match row indices.
    for (int row = 0; row < RowCount(); ++row)
        ranges.push_back(Record(row) ? Record(row)->dvd : ConvertInfo{});
    return ::LongestRow(ranges, RowCount());
}

QString TitleOfPath(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name that only begins with a dot whole: ".hidden" stays ".hidden", while
    // "a.b.mkv" gives "a.b".
    return dot > 0 ? name.left(dot) : name;
}
