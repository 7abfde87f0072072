#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "probe/probe_queue.h"
#include "sources/job_row.h"

class DvdCatalogue;
class IfoLibrary;

// One job of the batch: a file, or a title or chapter of a disc.
struct BatchRow {
    QString label;       // what messages call it: the file, or "DISC Title_01"
    QString caption;     // the window's caption of the row, which names the output
    QString sourceName;  // the file's name without extension, or the disc folder's name
    JobRow record;
    QString problem;  // why it cannot be converted; empty when it can
};

// Which part of each disc becomes jobs, and with which streams.
struct DiscChoices {
    QList<int> titles;  // empty: every title
    bool chapters = false;
    int audioTrack = 0;  // 0: the first stream
    int subtitle = 0;    // 0: none
};

// Turns the sources named on the command line into rows, with the filters of
// the window's adders: a named file must be a video file the open dialog
// shows, a folder gives the files Add Folder takes (by name, in name order),
// a disc folder (or VIDEO_TS itself) its titles and an IFO file its titles,
// in every edition. Every file is probed by the encoder; a source that cannot
// be converted still becomes a row, with its problem, so that it is reported.
// The rows keep the order of the sources given, whenever their probes end.
class BatchSources : public QObject {
    Q_OBJECT
  public:
    BatchSources(QString encoderPath, QString programFolder, DiscChoices discChoices);
    ~BatchSources() override;

    // Reads the sources given, in turn; Done follows (later, from the event loop).
    void Start(const QStringList& paths);
    // Ends the probe under way (its process goes) and drops the sources not yet read: a
    // quit signal is answered at once, however many files are still to be read. Done follows.
    void Stop();
    bool Stopped() const { return stopped_; }
    // Every source read, in the order given; complete once Done has come.
    std::vector<BatchRow>& Rows() { return rows_; }
    // The first source given that is a plain file or folder, not a disc; empty when all are.
    const QString& FirstNonDiscSource() const { return firstNonDisc_; }

  signals:
    void Done();

  private:
    void Add(const QString& path);
    void AddFile(const QString& path);
    void AddFolder(const QString& path);
    void AddDisc(const QString& path, bool ifoFile);
    bool EnsureCatalogue(QString* error);
    void Refuse(const QString& path, const QString& problem);
    // The next place in the order of the sources.
    std::vector<BatchRow>& NewPlace();
    void Finish();

    QString programFolder_;
    DiscChoices discChoices_;
    ProbeQueue probes_;
    std::unique_ptr<IfoLibrary> ifoLibrary_;
    std::unique_ptr<DvdCatalogue> catalogue_;
    // The rows of each source (a disc gives several), in the order given; a file's place
    // is filled when its probe ends.
    std::vector<std::vector<BatchRow>> places_;
    std::vector<BatchRow> rows_;
    bool stopped_ = false;
    bool finished_ = false;
    QString firstNonDisc_;
};
