#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

#include "probe/probe_report.h"
#include "sources/row_records.h"

class QTreeWidget;
class QTreeWidgetItem;

// The job list: the rows of the list view and the arrays that hold what is
// known about each row. A row and its array entries share one index.
class JobList {
  public:
    enum Column { kTitle = 0, kFrameSize = 1, kTime = 2, kOutputSize = 3, kStatus = 4 };

    explicit JobList(QTreeWidget* view);

    QTreeWidget* View() const { return view_; }
    int RowCount() const;
    QTreeWidgetItem* Item(int row) const;

    // Appends a row with its caption and the four column texts; it carries a
    // check box once the layout has switched them on. Returns its index.
    int AppendRow(const QString& caption, const QString& frameSize, const QString& time,
                  const QString& outputSize, const QString& status, bool checked);

    QString Text(int row, Column column) const;
    void SetText(int row, Column column, const QString& text);
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    void SetAllChecked(bool checked);

    QList<int> SelectedRows() const;  // ascending
    int FirstSelectedRow() const;     // -1 when none
    void SelectOnly(int row);

    // Deletes the selected rows; the arrays of later rows move down with
    // them. Returns the row to select afterwards, -1 when the list is empty
    // or nothing was selected.
    int RemoveSelected();
    // Deletes every row (the arrays keep their stale entries).
    void Clear();

    // Per-row arrays.
    std::vector<SourceInfo> SourceInfoList;
    std::vector<ConvertInfo> ConvertInfoList;
    std::vector<TitleRef> TitleRefList;
    std::vector<uint8_t> TitleChecks;
    std::vector<uint8_t> ChapterChecks;

  private:
    QTreeWidget* view_;
};

// The title of a file row: the file name without folder and extension.
QString TitleOfPath(const QString& path);
