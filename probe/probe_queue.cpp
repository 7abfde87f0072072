#include "probe/probe_queue.h"

#include <utility>

#include "probe/probe_source.h"

ProbeQueue::ProbeQueue(QString encoderPath, QString workingFolder, QObject* parent)
    : QObject(parent),
      encoderPath_(std::move(encoderPath)),
      workingFolder_(std::move(workingFolder)),
      probe_(NewProbe()) {}

ProbeQueue::~ProbeQueue() {
    // Its process ends with it.
    probe_->disconnect(this);
}

std::unique_ptr<ProbeSource> ProbeQueue::NewProbe() {
    auto probe = std::make_unique<ProbeSource>();
    // Queued: the answer never runs inside the probe's own signal, which may come from Start.
    connect(probe.get(), &ProbeSource::Finished, this, &ProbeQueue::ProbeEnded,
            Qt::QueuedConnection);
    return probe;
}

void ProbeQueue::Probe(const QString& path, Answer answer) {
    requests_.push_back({path, std::move(answer), {}});
    Advance();
}

void ProbeQueue::Then(std::function<void()> step) {
    requests_.push_back({QString(), {}, std::move(step)});
    Advance();
}

void ProbeQueue::Release() {
    if (holds_ > 0 && --holds_ == 0)
        Advance();
}

void ProbeQueue::Cancel() {
    requests_.clear();
    holds_ = 0;
    probeEnded_ = false;
    if (!probing_)
        return;
    probing_ = false;
    // The stopped probe ends in its own time, and goes then; the next file has a new one.
    ProbeSource* stopped = probe_.release();
    stopped->disconnect(this);
    stopped->setParent(this);
    connect(stopped, &ProbeSource::Finished, stopped, &QObject::deleteLater);
    stopped->Cancel();
    probe_ = NewProbe();
}

void ProbeQueue::Advance() {
    // An answer that gives more work comes back here: the loop below takes it.
    if (advancing_ || probing_)
        return;
    advancing_ = true;
    while (!requests_.empty() && !probing_ && holds_ == 0) {
        Request front = std::move(requests_.front());
        if (front.path.isEmpty()) {
            requests_.pop_front();
            if (front.step)
                front.step();
            continue;
        }
        if (!probeEnded_) {
            requests_.front() = std::move(front);
            probing_ = true;
            probe_->Start(encoderPath_, workingFolder_, requests_.front().path);
            continue;
        }
        probeEnded_ = false;
        requests_.pop_front();
        const std::optional<SourceInfo> record = MakeSourceRecord(front.path, probe_->Report());
        if (front.answer)
            front.answer(record);
    }
    advancing_ = false;
}

void ProbeQueue::ProbeEnded() {
    if (!probing_ || requests_.empty() || probe_->Running())
        return;
    // Answered now, or once the queue is released.
    probing_ = false;
    probeEnded_ = true;
    Advance();
}
