#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

#include "sources/dvd/dvd_view.h"
#include "sources/job_row.h"

class QTreeWidget;
class QTreeWidgetItem;

// The job list: the rows of the list view, each carrying its record. This is
// the only way rows are added, removed, cleared or read, so the view and the
// records cannot disagree.
class JobList {
  public:
    enum Column { kTitle = 0, kFrameSize = 1, kTime = 2, kOutputSize = 3, kStatus = 4 };

    explicit JobList(QTreeWidget* view);

    QTreeWidget* View() const { return view_; }
    int RowCount() const;
    QTreeWidgetItem* Item(int row) const;

    // Appends a row with its caption, the four column texts and its record;
    // it carries a check box once the layout has switched them on. Returns
    // its index.
    int AppendRow(const QString& caption, const QString& frameSize, const QString& time,
                  const QString& outputSize, const QString& status, bool checked,
                  JobRow record = {});
    // The same at a place in the list (the rows from there on move down).
    int InsertRow(int row, const QString& caption, const QString& frameSize, const QString& time,
                  const QString& outputSize, const QString& status, bool checked,
                  JobRow record = {});

    // The record of a row; nullptr for an index outside the list.
    JobRow* Record(int row);
    const JobRow* Record(int row) const;
    // The row whose record carries key; -1 when that row is gone.
    int RowOfKey(uint64_t key) const;

    QString Text(int row, Column column) const;
    void SetText(int row, Column column, const QString& text);
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    void SetAllChecked(bool checked);

    QList<int> SelectedRows() const;  // ascending
    int FirstSelectedRow() const;     // -1 when none
    void SelectOnly(int row);
    // The DVD row with the most sectors (the first of equals), 0 when none.
    int LongestRow() const;

    // Deletes the selected rows with their records. Returns the row to
    // select afterwards, -1 when the list is empty or nothing was selected.
    int RemoveSelected();
    // Deletes every row with its record.
    void Clear();
    // Deletes the rows of discs with their records; file rows stay in order.
    void RemoveDiscRows();
    // Forgets the check marks both DVD views remember (a list cleared by the
    // user has nothing left to remember them for).
    void ForgetViewChecks();

    // Titles or chapters, and the check marks each view last left; they
    // outlive a switch between the views.
    DvdView DiscView;

  private:
    QTreeWidget* view_;
    uint64_t lastKey_ = 0;
};

// The title of a file row: the file name without folder and extension.
QString TitleOfPath(const QString& path);
