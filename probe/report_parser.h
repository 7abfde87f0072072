#pragma once

#include <QString>
#include <optional>

#include "probe/probe_report.h"

// Reading the encoder's report. The report is cut into segments that end
// with a carriage return; a line that ends with a line feed alone belongs to
// no segment.

// The first CR-terminated segment holding key (the CR included), or nothing.
std::optional<QString> FindReportLine(const QString& text, const QString& key);
// The number before " kb/s" on the line holding key; empty when there is none.
QString NumberBeforeKbs(const QString& text, const QString& key);

// One pass over the text buffered so far. A value changes only when the line
// it comes from is in this text, so a report that arrives in pieces keeps
// every value found in any of them.
void ParseReport(const QString& text, ProbeReport& report);

// Collects the encoder's output chunk by chunk and parses each completed
// piece; only the unfinished tail waits for the next chunk.
class ReportBuffer {
  public:
    void Append(const QByteArray& chunk, ProbeReport& report);
    const QString& Tail() const { return buffer_; }
    void Clear() { buffer_.clear(); }

  private:
    QString buffer_;
};
