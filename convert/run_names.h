#pragma once

#include <QSet>
#include <QString>
#include <functional>

#include "convert/job_template.h"

// The names one run gives its rows' outputs, the same whether the rows run one after another
// or several at once, and in a dry run. A row whose plain name (its title and the extension,
// cut to the folder's limit) is free gets it; any other row the first numbered name that no
// file has, no earlier job of the run took, and no row of the run has as its plain name: a row
// never takes the name another row's own title gives.
class RunNames {
  public:
    // Forgets the names of an earlier run. plainNames: those of every row this run converts.
    void Begin(QSet<QString> plainNames);
    // The name for the job's output, taken from now on for the rest of the run; exists says
    // whether a file (or link) of that name is there. A job made by hand (no OutputFolder)
    // keeps its TargetFile.
    QString Reserve(const JobTemplate& job, const std::function<bool(const QString&)>& exists);

    // The plain name of a job's output; empty for a job made by hand.
    static QString PlainName(const JobTemplate& job);

  private:
    QSet<QString> plainNames_;
    QSet<QString> reserved_;
};
