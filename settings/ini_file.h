#pragma once

#include <QString>
#include <QStringList>

// A settings file with the semantics of Windows profile files: sections and
// keys are looked up ignoring case, keys may contain blanks, values are
// written as key=value and Booleans as 1/0. Every write goes straight to
// disk through an atomic replace, so a crash never leaves half a file.
// Read failures give the caller's default; a failed write keeps the change in memory
// and says why (LastWriteOk, LastWriteError).
class IniFile {
  public:
    explicit IniFile(QString path);

    const QString& Path() const { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool HasKey(const QString& section, const QString& key) const;
    QStringList Sections() const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Re-reads the file from disk (other programs may have changed it).
    void Reload();
    // Writes made between BeginBatch and CommitBatch reach the disk once, at the commit,
    // as one atomic replace; false when that write failed.
    void BeginBatch();
    bool CommitBatch();
    // True when the last write reached the disk; else why not.
    bool LastWriteOk() const { return lastWriteOk_; }
    const QString& LastWriteError() const { return lastWriteError_; }

  private:
    struct Line {
        QString text;     // the line as stored
        QString section;  // section it belongs to (empty before the first header)
        QString key;      // key when it is a key=value line, else empty
        bool isHeader = false;
    };

    int FindKeyLine(const QString& section, const QString& key) const;
    int FindSectionEnd(const QString& section) const;  // index after its last line, -1 if absent
    void Flush();

    QString path_;
    QList<Line> lines_;
    bool lastWriteOk_ = true;
    QString lastWriteError_;
    int batchDepth_ = 0;
    bool batchChanged_ = false;
};

// Parses a whole text as a decimal or 0x-hexadecimal integer; false when it
// is not one (blanks around it are allowed).
bool ParseIniInteger(const QString& text, int* value);
