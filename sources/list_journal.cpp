// The journal is JSON: a format Qt reads defensively, small enough for a few hundred rows,
// and readable by a person who wants to know what was in the list.
#include "sources/list_journal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <utility>

namespace {

// The header's "format" text: ParseJournal refuses any document whose "format" differs, so
// changing this text makes every journal already on disk unreadable.
const QString kFormatName = QStringLiteral("video-converter job list");

// Short keys keep a list of hundreds of rows small.
QJsonObject SourceObject(const SourceInfo& s) {
    QJsonObject o;
    // Empty fields are left out, and SourceOf reads a missing key back as the same empty text, so
    // a round trip keeps every field while short rows stay small.
    const auto put = [&o](const char* key, const QString& value) {
        if (!value.isEmpty())
            o.insert(QLatin1String(key), value);
    };
    put("path", s.SourcePath);
    put("size", s.FrameSize);
    put("time", s.DurationText);
    put("spare", s.SpareText);
    put("vbr", s.VideoBitrate);
    put("abr", s.AudioBitrate);
    put("vfmt", s.VideoFormat);
    put("afmt", s.AudioFormat);
    put("rate", s.SampleRate);
    put("ch", s.Channels);
    put("fps", s.FrameRate);
    put("dar", s.DisplayAspect);
    put("colour", s.Colour);
    return o;
}

// Reads the keys SourceObject writes; a key that is absent or holds something other than text
// gives an empty string.
SourceInfo SourceOf(const QJsonObject& o) {
    SourceInfo s;
    s.SourcePath = o.value(QLatin1String("path")).toString();
    s.FrameSize = o.value(QLatin1String("size")).toString();
    s.DurationText = o.value(QLatin1String("time")).toString();
    s.SpareText = o.value(QLatin1String("spare")).toString();
    s.VideoBitrate = o.value(QLatin1String("vbr")).toString();
    s.AudioBitrate = o.value(QLatin1String("abr")).toString();
    s.VideoFormat = o.value(QLatin1String("vfmt")).toString();
    s.AudioFormat = o.value(QLatin1String("afmt")).toString();
    s.SampleRate = o.value(QLatin1String("rate")).toString();
    s.Channels = o.value(QLatin1String("ch")).toString();
    s.FrameRate = o.value(QLatin1String("fps")).toString();
    s.DisplayAspect = o.value(QLatin1String("dar")).toString();
    s.Colour = o.value(QLatin1String("colour")).toString();
    return s;
}

// A JSON number is a double to Qt: a missing key, a non-number, NaN or a value outside 32 bits
// gives 0, and a fraction is cut toward zero, so 3.7 reads as 3 and -2.5 as -2.
int32_t Int(const QJsonObject& o, const char* key) {
    const double value = o.value(QLatin1String(key)).toDouble();
    return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
}

// A whole number of the journal's header; 0 where the value is none or out of range.
int64_t Whole(const QJsonObject& o, const char* key) {
    // A missing key or a non-number reads as 0 here, and a fraction is cut toward zero as in Int.
    const double value = o.value(QLatin1String(key)).toDouble();
    // 2^63 is the first double past the range; NaN fails both comparisons.
    return value >= -9.2233720368547758e18 && value < 9.2233720368547758e18
               ? static_cast<int64_t>(value)
               : 0;
}

// Written for DVD rows only (see RowObject); Duration is 64-bit, so it goes as a double, the only
// number JSON has, and IsTitle becomes a bool.
QJsonObject DiscObject(const JobRow& r) {
    return QJsonObject{{"audio", r.dvd.AudioCode},
                       {"sub", r.dvd.SubtitleCode},
                       {"ifo", r.dvd.IfoPath},
                       {"from", r.dvd.BeginSector},
                       {"to", r.dvd.EndSector},
                       {"length", static_cast<double>(r.dvd.Duration)},
                       {"cutFrom", r.dvd.BeginSecond},
                       {"cutTo", r.dvd.EndSecond},
                       {"refFrom", r.titleRef.BeginSector},
                       {"refTo", r.titleRef.EndSector},
                       {"refFromSecond", r.titleRef.BeginSecond},
                       {"refToSecond", r.titleRef.EndSecond},
                       {"title", r.titleRef.IsTitle != 0},
                       {"audioChoice", r.audioChoice},
                       {"subChoice", r.subtitleChoice}};
}

// Missing stream codes fall back to "0", ConvertInfo's own default for none, and a missing "title"
// to true, so a sparse disc object still gives a usable row; negative stream choices are raised to
// 0.
void ReadDisc(const QJsonObject& o, JobRow& r) {
    r.dvd.AudioCode = o.value(QLatin1String("audio")).toString(QStringLiteral("0"));
    r.dvd.SubtitleCode = o.value(QLatin1String("sub")).toString(QStringLiteral("0"));
    r.dvd.IfoPath = o.value(QLatin1String("ifo")).toString();
    r.dvd.BeginSector = Int(o, "from");
    r.dvd.EndSector = Int(o, "to");
    r.dvd.Duration = Int(o, "length");
    r.dvd.BeginSecond = Int(o, "cutFrom");
    r.dvd.EndSecond = Int(o, "cutTo");
    r.titleRef.BeginSector = Int(o, "refFrom");
    r.titleRef.EndSector = Int(o, "refTo");
    r.titleRef.BeginSecond = Int(o, "refFromSecond");
    r.titleRef.EndSecond = Int(o, "refToSecond");
    r.titleRef.IsTitle = o.value(QLatin1String("title")).toBool(true) ? 1 : 0;
    r.audioChoice = qMax(0, Int(o, "audioChoice"));
    r.subtitleChoice = qMax(0, Int(o, "subChoice"));
}

// A row's phase in the journal's words: its own, so that the window may change the words it
// shows without making old journals unreadable.
constexpr std::pair<RowState::Phase, const char*> kPhaseWords[] = {
    {RowState::Phase::Waiting, "waiting"},   {RowState::Phase::Running, "running"},
    {RowState::Phase::Finished, "finished"}, {RowState::Phase::Failed, "failed"},
    {RowState::Phase::Stopped, "stopped"},   {RowState::Phase::Skipped, "skipped"}};
// Gone::None has no word: PutState writes no "gone" key for it, and StateOf leaves None when the
// key is absent or unknown.
constexpr std::pair<RowState::Gone, const char*> kGoneWords[] = {
    {RowState::Gone::Source, "source"},
    {RowState::Gone::Disc, "disc"},
    {RowState::Gone::Unreadable, "unreadable"}};

// Every Phase has a word, so "state" is always written; progress and seconds never are.
void PutState(QJsonObject& o, const RowState& state) {
    for (const auto& [phase, word] : kPhaseWords)
        if (phase == state.phase)
            o.insert(QLatin1String("state"), QLatin1String(word));
    // How far a running job had come is not kept: it starts again.
    if (!state.reason.isEmpty())
        o.insert(QLatin1String("reason"), state.reason);
    for (const auto& [gone, word] : kGoneWords)
        if (gone == state.gone)
            o.insert(QLatin1String("gone"), QLatin1String(word));
}

// Reads only what PutState writes, and keeps a reason for a failed row alone:
// {"state":"stopped","reason":"x"} reads back as stopped with no reason.
RowState StateOf(const QJsonObject& o) {
    RowState state;
    const QString phase = o.value(QLatin1String("state")).toString();
    for (const auto& [value, word] : kPhaseWords)
        if (phase == QLatin1String(word))
            state.phase = value;
    if (state.phase == RowState::Phase::Failed)
        state.reason = o.value(QLatin1String("reason")).toString();
    const QString gone = o.value(QLatin1String("gone")).toString();
    for (const auto& [value, word] : kGoneWords)
        if (gone == QLatin1String(word))
            state.gone = value;
    // A skipped row always says why; unknown words leave a row waiting.
    if (state.phase == RowState::Phase::Skipped && state.gone == RowState::Gone::None)
        state.gone = RowState::Gone::Source;
    return state;
}

// A version 1 journal kept the Status column's words; anything else (a share done, a
// clock, "Status", "Ready") was a row waiting or caught in its job.
RowState StateOfStatusText(const QString& status) {
    // Matches are exact and case-sensitive; a failed row from a version 1 journal comes back with
    // an empty reason, since that format kept none.
    if (status == QLatin1String("Finish"))
        return RowState::Finished();
    if (status == QLatin1String("Failed"))
        return RowState::Failed({});
    if (status == QLatin1String("Stop"))
        return RowState::Stopped();
    if (status == QLatin1String("Source missing"))
        return RowState::Skipped(RowState::Gone::Source);
    if (status == QLatin1String("Disc missing"))
        return RowState::Skipped(RowState::Gone::Disc);
    if (status == QLatin1String("Not readable"))
        return RowState::Skipped(RowState::Gone::Unreadable);
    return {};
}

// Caption, check mark, time and source are always present; the other keys appear only when they
// carry something, and the row's Key is never written.
QJsonObject RowObject(const JournalRow& row) {
    QJsonObject o{{"caption", row.caption},
                  {"checked", row.checked},
                  {"time", row.time},
                  {"source", SourceObject(row.record.source)}};
    PutState(o, row.record.state);
    if (!row.record.outputFile.isEmpty())
        o.insert(QLatin1String("output"), row.record.outputFile);
    if (row.record.skipInRun)
        o.insert(QLatin1String("skip"), true);
    // A file row carries no disc record, only its marks when it is cut.
    if (row.record.IsDvd())
        o.insert(QLatin1String("disc"), DiscObject(row.record));
    else if (row.record.fileCut.Active())
        o.insert(QLatin1String("cut"),
                 QJsonObject{{"from", row.record.fileCut.begin}, {"to", row.record.fileCut.end}});
    return o;
}

// The presence of a "disc" object decides the kind: such a row is read as a DVD row, any other
// gets file cut marks, which are 0 and 0 when "cut" is absent; version 1 takes its state from the
// "status" text.
JournalRow RowOf(const QJsonObject& o, int version) {
    JournalRow row;
    row.caption = o.value(QLatin1String("caption")).toString();
    row.checked = o.value(QLatin1String("checked")).toBool();
    row.record.state =
        version == 1 ? StateOfStatusText(o.value(QLatin1String("status")).toString()) : StateOf(o);
    row.time = o.value(QLatin1String("time")).toString();
    row.record.source = SourceOf(o.value(QLatin1String("source")).toObject());
    row.record.outputFile = o.value(QLatin1String("output")).toString();
    row.record.skipInRun = o.value(QLatin1String("skip")).toBool();
    if (o.contains(QLatin1String("disc"))) {
        ReadDisc(o.value(QLatin1String("disc")).toObject(), row.record);
    } else {
        const QJsonObject cut = o.value(QLatin1String("cut")).toObject();
        // Negative marks are raised to 0.
        row.record.fileCut = {qMax(0, Int(cut, "from")), qMax(0, Int(cut, "to"))};
    }
    return row;
}

}  // namespace

// Builds the whole document in memory, rows in the list's order, and returns it compact, without
// whitespace.
QByteArray FormatJournal(const ListJournal& journal) {
    QJsonArray rows;
    for (const JournalRow& row : journal.rows)
        rows.append(RowObject(row));
    // pid and written go as doubles, which hold whole numbers exactly up to 2^53.
    QJsonObject top{{"format", kFormatName},
                    {"version", ListJournal::kVersion},
                    {"edition", journal.edition},
                    {"pid", static_cast<double>(journal.writerPid)},
                    // As text: start ticks may pass what a double holds exactly.
                    {"start", QString::number(journal.writerStart)},
                    {"written", static_cast<double>(journal.writtenMs)},
                    {"titles", journal.titleView},
                    {"rows", rows}};
    // Written only when there is something to name; ParseJournal reads a missing key as an empty
    // list.
    if (!journal.restoredFrom.isEmpty())
        top.insert(QLatin1String("restored"), QJsonArray::fromStringList(journal.restoredFrom));
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

std::optional<ListJournal> ParseJournal(const QByteArray& bytes, QString* problem,
                                        ListJournal* header) {
    const auto fail = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A syntax error, a file cut off part-way through a write, or a top level that is an array all
    // end here.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return fail(QStringLiteral("not a job list, or cut short"));
    const QJsonObject top = doc.object();
    if (top.value(QLatin1String("format")).toString() != kFormatName)
        return fail(QStringLiteral("not a job list"));

    ListJournal journal;
    journal.edition = top.value(QLatin1String("edition")).toString();
    journal.writerPid = Whole(top, "pid");
    // Anything that is not decimal text, or a missing key, gives 0.
    journal.writerStart = top.value(QLatin1String("start")).toString().toULongLong();
    journal.writtenMs = Whole(top, "written");
    journal.titleView = top.value(QLatin1String("titles")).toBool(true);
    for (const QJsonValue& name : top.value(QLatin1String("restored")).toArray())
        journal.restoredFrom << name.toString();
    // Filled before the version and row checks, so a caller still learns the writer of a journal
    // it cannot read.
    if (header)
        *header = journal;
    // A missing or non-number version reads as 0 and fails below as not a job list; a higher one
    // fails with its own reason.
    const int version = top.value(QLatin1String("version")).toInt();
    if (version > ListJournal::kVersion)
        return fail(QStringLiteral("written by a newer version of the program"));
    if (version < 1 || journal.edition.isEmpty() || !top.value(QLatin1String("rows")).isArray())
        return fail(QStringLiteral("not a job list"));
    const QJsonArray rows = top.value(QLatin1String("rows")).toArray();
    journal.rows.reserve(rows.size());
    // One row that is not an object fails the whole journal: no part of a list is returned.
    for (const QJsonValue& row : rows) {
        if (!row.isObject())
            return fail(QStringLiteral("a row is damaged"));
        journal.rows.push_back(RowOf(row.toObject(), version));
    }
    return journal;
}
