#pragma once

#include <QObject>
#include <QString>

#include "external/process_runner.h"
#include "probe/probe_report.h"
#include "probe/report_parser.h"

// Runs the encoder on one source and reads its report. One probe at a time;
// the report stays readable after the probe has ended.
class ProbeSource : public QObject {
    Q_OBJECT
  public:
    explicit ProbeSource(QObject* parent = nullptr);

    // Starts the probe and returns at once with Running() set. Every value
    // of the report is emptied first, so nothing of an earlier file remains.
    // With videoEnd the report also tells where the picture ends.
    void Start(const QString& encoderPath, const QString& workingFolder, const QString& path,
               bool videoEnd = false);
    bool Running() const { return running_; }
    // Ends a running probe at once (the report is then incomplete).
    void Cancel();
    ProbeReport& Report() { return report_; }

  signals:
    void Finished();

  private:
    ProcessRunner runner_;
    ReportBuffer buffer_;
    ProbeReport report_;
    bool running_ = false;
};
