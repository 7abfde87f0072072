#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <memory>

#include "app/part_context.h"
#include "sources/dvd/dvd_catalogue.h"

class DriveWait;
class DvdRowsHost;
class IfoLibrary;
class QComboBox;
class SourceAdder;

// The DVD side of the job list: a disc folder or IFO files listed as title or chapter
// rows, the switch between the two views, and the audio and subtitle choice of the
// selected row. The IFO library is loaded on the first disc.
class DvdRows : public QObject {
    Q_OBJECT
  public:
    // Adds as the adder does: the window is busy adding while a disc is listed.
    DvdRows(const PartContext& context, DvdRowsHost& host, SourceAdder& adder);
    ~DvdRows() override;

    void AddDvd();
    void AddIfoFiles();
    void ToggleTitleChapter();
    // Lists the titles of a disc folder, in place of the rows there are, once its drive has
    // answered; the adder is busy until then.
    void ListDvdFolder(const QString& folder);
    // Lists the titles of IFO files after the rows there are.
    void ListIfoFiles(const QStringList& files);

    // Disc rows brought back from a journal join the IFO files listed, so that their
    // stream choices and the title/chapter switch work as for rows listed now.
    void AdoptRestoredRows();

    // The list lost rows, or all of them: the per-row stream choices follow.
    void RemoveRows(const QList<int>& rows);
    void Forget();
    // Shows the stream choices of a row in the audio and subtitle lists.
    void FillStreamCombos(int row);
    // The audio and subtitle lists, given their first entries and followed from now on.
    void ConnectStreamCombos(QComboBox* audio, QComboBox* subtitle);

  private:
    bool EnsureCatalogue();
    bool CommandRefused(bool previewFirst);
    void ShowListingProblem(DvdListingProblem problem);
    void AppendRows(const DvdListing& listing);
    void InsertRow(int row, const DvdRow& r);
    void SelectLongestRow();
    // Lists the disc once its drive has answered: its title sets read on a thread.
    void LookAtDrive();
    // The scan has ended: its rows join the list.
    void Scanned();
    // Waits for a scan under way to end.
    void FinishScan();

    QWidget& window_;
    DvdRowsHost& host_;
    const MainState& state_;
    JobList& jobs_;
    UserPrompts& prompts_;
    SourceAdder& adder_;
    QComboBox* audio_ = nullptr;
    QComboBox* subtitle_ = nullptr;
    std::unique_ptr<IfoLibrary> ifoLibrary_;
    std::unique_ptr<DvdCatalogue> catalogue_;
    std::unique_ptr<DriveWait> driveWait_;
    QTimer driveLook_;
    QString listedFolder_;
    std::unique_ptr<QThread> scan_;
    DvdView scanView_;    // the scan's own copy of the view, taken back when it ends
    DvdListing scanned_;  // written by the scan, read once it has ended
    bool scanWanted_ = false;
};
