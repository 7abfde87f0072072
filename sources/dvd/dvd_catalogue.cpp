/*
 * Keeps the IFO files listed on the job list, with each one's row range and streams. The three
 * listing commands are refused while busy_ is set. Each calls ListEntry, which sets an IfoEntry's
 * FirstRow, EndRow and stream lists, and the entry is stored in ifoList_ afterwards.
 * StreamChoicesForRow picks a row's entry and remembers its descriptions for ChooseAudio and
 * ChooseSubtitle. RemoveRows and Forget keep the ranges in step with the window's list.
 */
#include "sources/dvd/dvd_catalogue.h"

#include <algorithm>

#include "sources/dvd/dvd_scan.h"
#include "sources/dvd/dvd_texts.h"

namespace {

// Sets a flag for the life of a listing; the event pump inside may run
// another command.
class BusyScope {
  public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    // Resets to false rather than to an earlier value; every listing builds one only after finding
    // busy_ false.
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& busy_;
};

DvdListing Refused() {
    DvdListing listing;
    listing.refused = true;
    return listing;
}

void Append(std::vector<DvdRow>& rows, std::vector<DvdRow>&& more) {
    rows.insert(rows.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
}

}  // namespace

DvdCatalogue::DvdCatalogue(IfoReader& reader) : reader_(reader) {}

std::vector<DvdRow> DvdCatalogue::ListEntry(IfoEntry& entry, int firstRow, bool titles) {
    return titles ? ListIfoTitles(reader_, entry, firstRow)
                  : ListIfoChapters(reader_, entry, firstRow);
}

void DvdCatalogue::ForgetEverything() {
    ifoList_.clear();
    shownAudioDescs_.clear();
    shownSubPicDescs_.clear();
}

void DvdCatalogue::Forget() {
    // A clear that arrives while a listing runs is ignored, so ifoList_ is not emptied under the
    // loop that fills or walks it.
    if (!busy_) {
        ForgetEverything();
    }
}

DvdListing DvdCatalogue::ScanDvdFolder(const QString& folder, const std::function<void()>& pump,
                                       DvdView& view) {
    if (busy_) {
        return Refused();
    }
    BusyScope scope(busy_);
    ForgetEverything();
    // A new disc: the marks either view kept belong to the old one.
    view.ForgetChecks();
    DvdListing listing;
    const QStringList paths = FindTitleSetIfos(folder, pump);
    if (paths.isEmpty()) {
        listing.problem = DvdListingProblem::NoTitleSet;
        return listing;
    }
    for (const QString& path : paths) {
        IfoEntry entry;
        entry.IfoPath = path;
        // The window has cleared the list, so the rows so far give the first row: files of 4 and 3
        // rows start at 0 and 4.
        Append(listing.rows, ListEntry(entry, static_cast<int>(listing.rows.size()), view.titles));
        ifoList_.push_back(entry);
    }
    if (!listing.rows.empty()) {
        view.Checks().assign(listing.rows.size(), 1);
        listing.checks = view.Checks();
    }
    return listing;
}

DvdListing DvdCatalogue::ListIfoFiles(const QStringList& paths, int rowCount, DvdView& view) {
    if (busy_) {
        return Refused();
    }
    BusyScope scope(busy_);
    rowCount = std::max(rowCount, 0);
    if (rowCount == 0) {
        ForgetEverything();
        view.ForgetChecks();
    }
    DvdListing listing;
    for (const QString& path : paths) {
        IfoEntry entry;
        entry.IfoPath = path;
        // With rowCount 5 and a first file of 3 rows, the file starts at row 5 and total is 8.
        const int firstRow = rowCount + static_cast<int>(listing.rows.size());
        Append(listing.rows, ListEntry(entry, firstRow, view.titles));
        ifoList_.push_back(entry);
        const size_t total = rowCount + listing.rows.size();
        // Only when rowCount was 0 and this file gave no rows; its entry stays in ifoList_ with an
        // empty range.
        if (total == 0) {
            listing.problem = DvdListingProblem::NoRows;
            break;
        }
        // Marks every row of the list checked, earlier ones included.
        view.Checks().assign(total, 1);
        listing.checks = view.Checks();
    }
    return listing;
}

DvdListing DvdCatalogue::ToggleTitleChapter(const std::vector<uint8_t>& shownChecks,
                                            const std::vector<int>& fileRows, DvdView& view) {
    if (busy_) {
        return Refused();
    }
    BusyScope scope(busy_);
    if (!shownChecks.empty()) {
        // These marks belong to the view shown before the switch below; an empty array keeps what
        // that view had.
        view.Checks() = shownChecks;
    }
    view.titles = !view.titles;

    // The IFO files stand in the list in the order they were listed; the
    // file rows before each one's first row stay before its new rows.
    DvdListing listing;
    for (IfoEntry& entry : ifoList_) {
        // Uses the old FirstRow, read before ListEntry overwrites it, and needs fileRows
        // ascending. Example: with fileRows {0, 4} and entries at 1 and 5, the first starts again
        // at 1; if it now gives 5 rows, the second starts at 2 + 5 = 7.
        const auto filesBefore =
            std::lower_bound(fileRows.begin(), fileRows.end(), entry.FirstRow) - fileRows.begin();
        const int firstRow = static_cast<int>(filesBefore + listing.rows.size());
        Append(listing.rows, ListEntry(entry, firstRow, view.titles));
    }
    if (listing.rows.empty()) {
        return listing;
    }
    // The first visit of a view checks everything; rows the array does not
    // reach (the list grew meanwhile) come checked as well.
    view.Checks().resize(listing.rows.size() + fileRows.size(), 1);
    listing.checks = view.Checks();
    return listing;
}

void DvdCatalogue::AdoptRows(const QString& ifoPath, int firstRow, int endRow, bool titles) {
    IfoEntry entry;
    entry.IfoPath = ifoPath;
    ListEntry(entry, firstRow, titles);  // the rows are there already: only the streams count
    // Set after ListEntry, which places the range from its own count of rows.
    entry.FirstRow = firstRow;
    entry.EndRow = endRow;
    ifoList_.push_back(entry);
}

std::optional<StreamChoices> DvdCatalogue::StreamChoicesForRow(int row, int audioChoice,
                                                               int subtitleChoice) {
    const IfoEntry* holder = nullptr;
    // No break: when ranges overlap, the last holder wins.
    for (const IfoEntry& entry : ifoList_) {
        if (entry.HoldsRow(row)) {
            holder = &entry;
        }
    }
    if (holder == nullptr) {
        return std::nullopt;
    }
    StreamChoices choices;
    for (const QString& desc : holder->AudioDescs) {
        choices.audioItems.append(StreamDisplayText(desc));
    }
    choices.subtitleItems.append(QStringLiteral("No Subtitle"));
    for (const QString& desc : holder->SubPicDescs) {
        choices.subtitleItems.append(StreamDisplayText(desc));
    }
    // With nullopt these stay as they were, and the Choose calls keep using the descriptions last
    // remembered.
    shownAudioDescs_ = holder->AudioDescs;
    shownSubPicDescs_ = holder->SubPicDescs;

    choices.audioPosition = audioChoice;
    if (choices.audioPosition < 0 || choices.audioPosition >= choices.audioItems.size()) {
        choices.audioPosition = 0;
    }
    choices.subtitlePosition = subtitleChoice;
    if (choices.subtitlePosition < 0 || choices.subtitlePosition >= choices.subtitleItems.size()) {
        choices.subtitlePosition = 0;
    }
    return choices;
}

QString DvdCatalogue::ChooseAudio(int position) const {
    if (position < 0 || position >= shownAudioDescs_.size()) {
        return QStringLiteral("0");
    }
    return StreamCode(shownAudioDescs_[position]);
}

QString DvdCatalogue::ChooseSubtitle(int position) const {
    // Position 0 is "No Subtitle".
    if (position < 1 || position > shownSubPicDescs_.size()) {
        return QStringLiteral("0");
    }
    return StreamCode(shownSubPicDescs_[position - 1]);
}

void DvdCatalogue::RemoveRows(const QList<int>& rows) {
    QList<int> sorted = rows;
    // Each index is from before removal, so the largest go first and duplicates count once.
    // Example: rows 2 and 4 are removed before an entry at 5. Row 4 takes it to 4, then row 2 to
    // 3; in ascending order, row 4 would no longer lie below it.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int row : sorted) {
        if (row < 0) {
            continue;
        }
        for (IfoEntry& entry : ifoList_) {
            // A removed row inside a range, FirstRow included, lowers only EndRow.
            if (row < entry.FirstRow) {
                --entry.FirstRow;
            }
            if (row < entry.EndRow) {
                --entry.EndRow;
            }
        }
    }
}
