#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sources/dvd/dvd_lister.h"
#include "sources/dvd/dvd_view.h"

class IfoReader;

// What went wrong with a listing, for the window to tell the user.
enum class DvdListingProblem {
    None,
    NoTitleSet,  // the folder holds no title-set IFO at all
    NoRows,      // Add IFO left the list empty
};

// What a listing gives the window: the rows to append after the rows it
// already has, the check mark of every row of the list afterwards, and what
// went wrong.
struct DvdListing {
    std::vector<DvdRow> rows;
    std::vector<uint8_t> checks;
    DvdListingProblem problem = DvdListingProblem::None;
    // Another listing was running (entered again from an event pump): nothing
    // was done.
    bool refused = false;
};

// The choices of the stream combos for one row.
struct StreamChoices {
    QStringList audioItems;     // cb_audio
    QStringList subtitleItems;  // cb_subtitle: "No Subtitle", then the streams
    int audioPosition = 0;
    int subtitlePosition = 0;
};

// The DVD side of the job list: the IFO files listed and the streams each
// row can choose from. It opens no dialog; the window shows the messages and
// fills the list from the results. The view (titles or chapters) and its
// check marks are the job list's and are passed in, so that the window, list
// commands such as Select All and the catalogue all work on the one copy.
class DvdCatalogue {
  public:
    explicit DvdCatalogue(IfoReader& reader);

    const std::vector<IfoEntry>& IfoList() const { return ifoList_; }

    // Add DVD, after the drive has answered and the window has cleared the
    // list: forgets the IFO files, stream choices and both views' check marks,
    // lists every title-set IFO below folder in the view shown and checks
    // every row. NoTitleSet when folder holds no title-set IFO at all.
    DvdListing ScanDvdFolder(const QString& folder, const std::function<void()>& pump,
                             DvdView& view);

    // Add IFO: lists the files in order after rowCount rows. Into an empty
    // list it first forgets the IFO files, the stream choices and both check
    // arrays (the window empties its per-row arrays too). When the list is
    // still empty after a file: NoRows, and the later files are not read.
    DvdListing ListIfoFiles(const QStringList& paths, int rowCount, DvdView& view);

    // The title/chapter switch: remembers shownChecks (the marks of the rows
    // now shown) for the view shown, switches the view and lists every IFO
    // file again. Rows that are no disc's (fileRows, ascending indices of the
    // list now shown) stay where they stand among the disc rows: each IFO
    // file's new rows take the place of its old ones, and IfoList() gives the
    // new places. The result holds the new disc rows in order, and the marks
    // the new view had for the whole list, or all checked the first time. The
    // stream choices go back to the first audio stream and no subtitle, as
    // the new rows' codes do.
    DvdListing ToggleTitleChapter(const std::vector<uint8_t>& shownChecks,
                                  const std::vector<int>& fileRows, DvdView& view);

    // The combo contents for a row at the positions the row chose, or nothing
    // when no listed IFO holds it (the combos then stay as they are).
    // Remembers the descriptions behind the positions for the two Choose calls.
    std::optional<StreamChoices> StreamChoicesForRow(int row, int audioChoice, int subtitleChoice);

    // A combo of the row last shown changed: the code to store as the row's
    // AudioCode / SubtitleCode ("0" for "No Subtitle").
    QString ChooseAudio(int position) const;
    QString ChooseSubtitle(int position) const;

    // Rows brought back from a journal, firstRow up to endRow, are ifoPath's in the view
    // shown: its streams are read again, so that their choices and a switch of view work
    // as for rows listed now.
    void AdoptRows(const QString& ifoPath, int firstRow, int endRow, bool titles);

    // Rows were removed from the list (indices before removal): the IFO
    // files' row ranges move down with them.
    void RemoveRows(const QList<int>& rows);

    // The list was cleared: no listed IFO holds a row any more, and a switch
    // of view lists nothing.
    void Forget();

  private:
    std::vector<DvdRow> ListEntry(IfoEntry& entry, int firstRow, bool titles);
    void ForgetEverything();

    IfoReader& reader_;
    bool busy_ = false;
    std::vector<IfoEntry> ifoList_;
    QStringList shownAudioDescs_;
    QStringList shownSubPicDescs_;
};
