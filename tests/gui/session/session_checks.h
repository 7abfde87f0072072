#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

#include <QList>

class MainWindow;
class SessionWorld;

// What must hold after every action of a session, whatever came before. Each check returns
// the first thing that does not hold, or an empty text.
class SessionChecks {
  public:
    SessionChecks(MainWindow& window, const SessionWorld& world);

    // Everything below, in one go.
    QString AfterAction();
    // The rows as the list shows them and as the journal keeps them agree, once the
    // journal has had time to write (the session was idle for a while).
    QString JournalAgrees() const;
    // At the end, with the window closed: no encoder is left and no part file remains.
    QString AfterClose();

    // The view's rows and the list's records agree: count, a record and a key per row, and the
    // picture size each row shows is its record's.
    QString RowsAgree() const;
    // No row shows the progress of a job that does not run, nor a preview that does not play.
    QString StatusesBelongToRows() const;
    // Nothing is enabled that would act on nothing.
    QString CommandStates() const;
    // No more encoders than the run may start; none once it has ended (after a grace).
    QString Encoders();
    // Sources untouched; files written into the output folder never change afterwards.
    QString Files();
    // A row that says "Finish" has its output, and the output reads as media.
    QString FinishedOutputs();
    // As the list's cells change: a row that has just been told "Finish" names an output that
    // is there, and only a source that cannot convert is told "Failed".
    QString StatusesAsWritten(int firstRow, int lastRow, int firstColumn, int lastColumn) const;

    // Conversions (not probes) the program runs as its own child processes.
    static int RunningConversions();

  private:
    MainWindow& window_;
    const SessionWorld& world_;
    QHash<QString, QPair<qint64, QDateTime>> sources_;
    QHash<QString, QPair<qint64, QDateTime>> outputs_;
    QSet<QString> verified_;
    QElapsedTimer sinceRunEnded_;  // valid while no run goes
};

// The program's child processes that convert (outputChecks false) or that check an output
// (true), by process number.
QList<qint64> ChildConversions(bool outputChecks);
