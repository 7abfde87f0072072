#include "probe_source.h"

ProbeSource::ProbeSource(QObject* parent) : QObject(parent) {
    connect(&runner_, &ProcessRunner::Output, this,
            [this](const QByteArray& chunk) { buffer_.Append(chunk, report_); });
    connect(&runner_, &ProcessRunner::Ended, this, [this](int, bool, bool) {
        // A report whose last line lacks its line break is still read.
        buffer_.Append(QByteArrayLiteral("\r\n"), report_);
        running_ = false;
        emit Finished();
    });
}

void ProbeSource::Start(const QString& encoderPath, const QString& workingFolder,
                        const QString& path, bool videoEnd) {
    report_ = ProbeReport{};
    buffer_.Clear();
    running_ = true;
    // The path is one argument: no quoting, no shell, whatever its characters.
    QStringList arguments{QStringLiteral("-i"), path};
    if (videoEnd)
        arguments << QStringLiteral("-videoend");
    runner_.Start(encoderPath, arguments, workingFolder);
}

void ProbeSource::Cancel() {
    if (running_)
        runner_.Stop();
}
