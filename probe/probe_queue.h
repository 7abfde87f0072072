#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "probe/probe_report.h"

class ProbeSource;

// Reads sources one after another, each by an encoder process driven by its signals (no
// event loop of its own), and answers every request in the order it was given: a file's
// media record once its probe has ended, a step once everything before it is answered.
// Whoever adds rows from the answers adds them in the list's order.
class ProbeQueue : public QObject {
    Q_OBJECT
  public:
    // What a probe found: the file's record, or nothing for a file that is not a media file.
    using Answer = std::function<void(const std::optional<SourceInfo>& record)>;

    ProbeQueue(QString encoderPath, QString workingFolder, QObject* parent = nullptr);
    ~ProbeQueue() override;

    // The encoder the next probes run, from the folder it works in.
    void SetEncoder(QString encoderPath, QString workingFolder) {
        encoderPath_ = std::move(encoderPath);
        workingFolder_ = std::move(workingFolder);
    }
    // Probes path after what was given before; answer is called with its record.
    void Probe(const QString& path, Answer answer);
    // Calls step once everything given before it has been answered.
    void Then(std::function<void()> step);
    // Drops every request not yet answered and ends the probe under way: nothing more is
    // called for them.
    void Cancel();
    // While held, nothing more is answered or started (the probe under way ends and waits):
    // a step that goes on in the background holds the queue until it is done. As many
    // releases as holds; a cancel lets every hold go.
    void Hold() { ++holds_; }
    void Release();
    bool Held() const { return holds_ > 0; }
    // Requests given and not yet answered.
    int Pending() const { return static_cast<int>(requests_.size()); }
    bool Busy() const { return !requests_.empty(); }

  private:
    struct Request {
        QString path;  // empty for a step
        Answer answer;
        std::function<void()> step;
    };
    // Answers the steps at the front, and starts the probe of the first file.
    void Advance();
    void ProbeEnded();
    std::unique_ptr<ProbeSource> NewProbe();

    QString encoderPath_;
    QString workingFolder_;
    std::unique_ptr<ProbeSource> probe_;
    std::deque<Request> requests_;
    bool probing_ = false;
    bool probeEnded_ = false;  // the front file's probe has ended, not yet answered
    int holds_ = 0;
    bool advancing_ = false;
};
