#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Starts of the built program (the general edition) that share a runtime folder of their own,
// as the starts of one user's desktop session do: the socket there is where a later start
// finds the open window.
class ProgramStarts {
  public:
    ProgramStarts() : env_(QProcessEnvironment::systemEnvironment()) {
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_.insert("XDG_RUNTIME_DIR", runtime_.path());
    }

    QString Socket() const { return runtime_.filePath("video-converter.video-converter.socket"); }

    // The program with these arguments, relative paths taken from workingFolder.
    std::unique_ptr<QProcess> Start(const QStringList& args,
                                    const QString& workingFolder = QString()) const {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env_);
        if (!workingFolder.isEmpty())
            p->setWorkingDirectory(workingFolder);
        p->start(qEnvironmentVariable("VC_DIST_DIR") + "/video-converter", args);
        return p;
    }

  private:
    QTemporaryDir runtime_;
    QProcessEnvironment env_;
};
