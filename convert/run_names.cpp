#include "convert/run_names.h"

void RunNames::Begin(QSet<QString> plainNames) {
    plainNames_ = std::move(plainNames);
    reserved_.clear();
}

QString RunNames::PlainName(const JobTemplate& job) {
    if (job.OutputFolder.isEmpty())
        return {};
    return PlainOutputName(job.OutputFolder, job.OutputCaption, job.OutputExtension);
}

QString RunNames::Reserve(const JobTemplate& job,
                          const std::function<bool(const QString&)>& exists) {
    if (job.OutputFolder.isEmpty()) {
        reserved_.insert(job.TargetFile);
        return job.TargetFile;
    }
    const QString own = PlainName(job);
    const QString name = FreeOutputName(
        job.OutputFolder, job.OutputCaption, job.OutputExtension, [&](const QString& candidate) {
            // Its own plain name is the row's, even where another row's title gives it too:
            // the first of them has it.
            return reserved_.contains(candidate) || exists(candidate) ||
                   (candidate != own && plainNames_.contains(candidate));
        });
    reserved_.insert(name);
    return name;
}
