#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The files a random session works on, made once per test program: sources of every kind
// a user meets (a good clip, a damaged file, sound only, a turned phone clip, a name with
// quotes), a folder of clips, a DVD folder, a folder with no videos, and the output folder
// the sessions write into.
class SessionWorld {
  public:
    SessionWorld();
    // Makes the media and the disc; false (with the reason in Problem) when a tool failed.
    bool Make();
    QString Problem() const { return problem_; }

    QString Root() const { return root_.path(); }
    QStringList Sources() const { return sources_; }  // the single files, good to damaged
    QString ClipFolder() const;                       // two clips
    QString DiscFolder() const;                       // holds VIDEO_TS
    QString EmptyFolder() const;                      // no video in it
    QString OutputRoot() const;                       // everything a session writes
    // Whether a conversion of this source may fail: it is the damaged file.
    bool MayFail(const QString& source) const { return source == damaged_; }
    // A plain file inside the output root where a user might type a folder name.
    QString PlainFileInOutput() const;
    // Starts a session's outputs afresh (the world's sources stay as they are).
    void ClearOutputs() const;

    // Size and time of every file outside the output root, to find a file a session
    // created, changed or deleted there.
    QHash<QString, QPair<qint64, QDateTime>> SourceState() const;

  private:
    QTemporaryDir root_;
    QStringList sources_;
    QString damaged_;
    QString problem_;
};
