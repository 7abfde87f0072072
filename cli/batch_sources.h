#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "probe/probe_source.h"
#include "sources/job_row.h"

class DvdCatalogue;
class IfoLibrary;
class QEventLoop;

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
class BatchSources {
  public:
    BatchSources(QString encoderPath, QString programFolder, DiscChoices discChoices);
    ~BatchSources();

    void Add(const QString& path);
    // Ends the probe under way (its process goes) and makes every later Add do nothing:
    // a quit signal is answered at once, however many files are still to be read. The
    // source being probed does not become a row.
    void Stop();
    bool Stopped() const { return stopped_; }
    std::vector<BatchRow>& Rows() { return rows_; }
    // The first source given that is a plain file or folder, not a disc; empty when all are.
    const QString& FirstNonDiscSource() const { return firstNonDisc_; }

  private:
    void AddFile(const QString& path);
    void AddFolder(const QString& path);
    void AddDisc(const QString& path, bool ifoFile);
    bool EnsureCatalogue(QString* error);
    void Refuse(const QString& path, const QString& problem);

    QString encoderPath_;
    QString programFolder_;
    DiscChoices discChoices_;
    ProbeSource probe_;
    std::unique_ptr<IfoLibrary> ifoLibrary_;
    std::unique_ptr<DvdCatalogue> catalogue_;
    std::vector<BatchRow> rows_;
    QEventLoop* probeWait_ = nullptr;  // while a probe is waited for
    bool stopped_ = false;
    QString firstNonDisc_;
};
