/*
 * Turns the paths given on the command line into BatchRow lists, one place in places_ per source,
 * so the rows keep the order of the sources even though file probes end in any order. Add sorts
 * each path into a refusal, a disc, a plain folder, an IFO file or a single file. Files are probed
 * through probes_, and each probe's callback fills the place kept for it. Discs are listed at once
 * through a DvdCatalogue, which is loaded the first time a disc needs it. When the probes are over
 * (Then) or Stop cancels them, Finish flattens the places into rows_ once and queues Done.
 */
#include "cli/batch_sources.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include "sources/dvd/dvd_catalogue.h"
#include "sources/dvd/ifo_reader.h"
#include "sources/job_list.h"
#include "sources/source_names.h"

namespace {

// The name {source} stands for: a disc is known by the folder that holds VIDEO_TS.
QString DiscName(const QString& path) {
    QFileInfo info(path);
    // A file (such as an IFO file) steps up to its folder, and a folder named VIDEO_TS in any case
    // steps up once more, so "/m/Film/VIDEO_TS/VTS_01_0.IFO" and "/m/Film" both give "Film".
    if (info.isFile())
        info = QFileInfo(info.absolutePath());
    if (info.fileName().compare(QLatin1String("video_ts"), Qt::CaseInsensitive) == 0)
        info = QFileInfo(info.absolutePath());
    return info.fileName();
}

}  // namespace

BatchSources::BatchSources(QString encoderPath, QString programFolder, DiscChoices discChoices)
    : programFolder_(programFolder),
      discChoices_(std::move(discChoices)),
      probes_(std::move(encoderPath), std::move(programFolder)) {}

BatchSources::~BatchSources() = default;

std::vector<BatchRow>& BatchSources::NewPlace() {
    // The reference returned is good only until the next NewPlace, which may reallocate places_;
    // that is why AddFile's callback keeps the index and not the reference.
    places_.emplace_back();
    return places_.back();
}

void BatchSources::Refuse(const QString& path, const QString& problem) {
    // A refused source still becomes a row, in a place of its own, so it is reported in the order
    // it was given.
    BatchRow row;
    row.label = path;
    row.caption = TitleOfPath(path);
    row.sourceName = row.caption;
    row.problem = problem;
    NewPlace().push_back(std::move(row));
}

void BatchSources::Start(const QStringList& paths) {
    for (const QString& path : paths)
        Add(path);
    // Finish runs once every queued probe has ended; by then every file's place is filled.
    probes_.Then([this] { Finish(); });
}

void BatchSources::Stop() {
    if (stopped_)
        return;
    stopped_ = true;
    probes_.Cancel();
    Finish();
}

void BatchSources::Finish() {
    // Finish can be reached from Stop and from the probes' Then callback, and only the first call
    // moves the rows, so nothing is added twice.
    if (finished_)
        return;
    finished_ = true;
    for (std::vector<BatchRow>& place : places_)
        for (BatchRow& row : place)
            rows_.push_back(std::move(row));
    places_.clear();
    // Never inside Start: whoever waits for it is ready by then.
    QMetaObject::invokeMethod(this, &BatchSources::Done, Qt::QueuedConnection);
}

void BatchSources::Add(const QString& path) {
    const QFileInfo info(path);
    // Only the first path that exists and is neither a disc folder nor an IFO file name is
    // recorded; missing paths never count.
    if (firstNonDisc_.isEmpty() && info.exists() && !IsDiscFolder(path) &&
        !IsIfoName(info.fileName()))
        firstNonDisc_ = path;
    // The order of the tests matters: a disc folder is also a folder, so it is tested before
    // isDir, and an IFO name is tested before the plain-file case.
    if (!info.exists())
        Refuse(path, QStringLiteral("no such file or folder"));
    else if (IsDiscFolder(path))
        AddDisc(path, false);
    else if (info.isDir())
        AddFolder(path);
    else if (IsIfoName(info.fileName()))
        AddDisc(path, true);
    else if (info.isFile() && IsSupportedVideoName(info.fileName()))
        AddFile(path);
    else
        Refuse(path, QStringLiteral("not a video file the program can add"));
}

void BatchSources::AddFile(const QString& path) {
    // This is the index of the place NewPlace is about to add; the callback fills it whenever the
    // probe ends, so a slow probe still keeps its row in order.
    const size_t place = places_.size();
    NewPlace();
    probes_.Probe(path, [this, place, path](const std::optional<SourceInfo>& record) {
        BatchRow row;
        row.label = path;
        row.caption = TitleOfPath(path);
        row.sourceName = row.caption;
        // A failed probe gives no record, and the row is kept with a problem instead of being
        // dropped.
        if (record)
            row.record.source = *record;
        else
            row.problem = QStringLiteral("not a media file the program can read");
        places_[place].push_back(std::move(row));
    });
}

void BatchSources::AddFolder(const QString& path) {
    const QDir dir(path);
    // In the order a file manager shows (clip2 before clip10), the same on every machine.
    QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // The name-sorted list is sorted again into natural order, so clip2 comes before clip10.
    SortInNaturalOrder(entries);
    bool any = false;
    for (const QString& name : entries) {
        // Files that IsFolderVideoName rejects are skipped without a row; the folder is refused
        // only when it gives no file at all.
        if (!IsFolderVideoName(name))
            continue;
        any = true;
        AddFile(dir.filePath(name));
    }
    if (!any)
        Refuse(path, QStringLiteral("the folder holds no video file the program can add"));
}

bool BatchSources::EnsureCatalogue(QString* error) {
    // The library and the catalogue are loaded once. A failed load leaves catalogue_ empty, so
    // each later disc tries again and is refused with that error.
    if (!catalogue_) {
        ifoLibrary_ = IfoLibrary::Load(programFolder_, error);
        if (!ifoLibrary_)
            return false;
        catalogue_ = std::make_unique<DvdCatalogue>(*ifoLibrary_);
    }
    return true;
}

void BatchSources::AddDisc(const QString& path, bool ifoFile) {
    QString error;
    if (!EnsureCatalogue(&error)) {
        Refuse(path, error);
        return;
    }
    DvdView view;
    // Title rows are asked for only when whole titles are wanted.
    view.titles = !discChoices_.chapters;
    const DvdListing listing = ifoFile ? catalogue_->ListIfoFiles({path}, 0, view)
                                       : catalogue_->ScanDvdFolder(
                                             path, [] {}, view);
    if (listing.rows.empty()) {
        Refuse(path, ifoFile ? QStringLiteral("the IFO file lists no title")
                             : QStringLiteral("no DVD title set in the folder"));
        return;
    }
    const QString discName = DiscName(path);
    std::vector<BatchRow>& place = NewPlace();
    // title counts the title rows read so far, so each chapter row carries the number of the title
    // before it: rows T, C, C, T, C give titles 1, 1, 1, 2, 2.
    int title = 0;
    QList<int> titlesSeen;
    for (size_t i = 0; i < listing.rows.size(); ++i) {
        const DvdRow& listed = listing.rows[i];
        if (listed.Ref.IsTitle)
            ++title;
        // Chapters instead of titles: a title's whole would only repeat them.
        if (discChoices_.chapters == static_cast<bool>(listed.Ref.IsTitle))
            continue;
        if (!discChoices_.titles.isEmpty() && !discChoices_.titles.contains(title))
            continue;
        // This records the titles that gave at least one row, for the check after the loop.
        titlesSeen << title;
        BatchRow row;
        row.caption = listed.Caption;
        row.label = path + QLatin1Char(' ') + listed.Caption.trimmed();
        row.sourceName = discName;
        row.record = JobRowOf(listed);
        const std::optional<StreamChoices> streams =
            catalogue_->StreamChoicesForRow(static_cast<int>(i), 0, 0);
        const int audioTracks = streams ? static_cast<int>(streams->audioItems.size()) : 0;
        // There is one subtitle fewer than subtitleItems holds: 3 items allow --subtitle 1 or 2,
        // and 3 is refused. With no stream choices both counts are 0, so any audio track or
        // subtitle asked for is refused.
        const int subtitles = streams ? static_cast<int>(streams->subtitleItems.size()) - 1 : 0;
        if (discChoices_.audioTrack > audioTracks)
            row.problem = QStringLiteral("there is no audio track %1 (the title has %2)")
                              .arg(discChoices_.audioTrack)
                              .arg(audioTracks);
        else if (discChoices_.subtitle > subtitles)
            row.problem = QStringLiteral("there is no subtitle %1 (the title has %2)")
                              .arg(discChoices_.subtitle)
                              .arg(subtitles);
        else if (streams) {
            // audioTrack counts from 1 and 0 means the first, so both 0 and 1 become index 0.
            // subtitleChoice stays as given, where 0 means none.
            row.record.audioChoice = qMax(discChoices_.audioTrack - 1, 0);
            row.record.subtitleChoice = discChoices_.subtitle;
            // An audio code is chosen only when the title has audio; the subtitle code is always
            // set, even for choice 0.
            if (audioTracks > 0)
                row.record.dvd.AudioCode = catalogue_->ChooseAudio(row.record.audioChoice);
            row.record.dvd.SubtitleCode = catalogue_->ChooseSubtitle(row.record.subtitleChoice);
        }
        place.push_back(std::move(row));
    }
    // Each title asked for that gave no row is refused in a row of its own, after the disc's rows.
    // By now title holds the number of titles on the disc, so --title 5 on a three-title disc
    // reads "there is no title 5 (the disc has 3)".
    for (int wanted : discChoices_.titles)
        if (!titlesSeen.contains(wanted))
            Refuse(path,
                   QStringLiteral("there is no title %1 (the disc has %2)").arg(wanted).arg(title));
}
