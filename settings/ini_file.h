#pragma once

#include <QString>
#include <QStringList>

// A settings file with the semantics of Windows profile files: sections and
// keys are looked up ignoring case, keys may contain blanks, values are
// written as key=value and Booleans as 1/0. Every write goes straight to
// disk through an atomic replace, so a crash never leaves half a file.
// Read failures give the caller's default; write failures are only counted.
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
    // True when the last write reached the disk.
    bool LastWriteOk() const { return lastWriteOk_; }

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
};

// Parses a whole text as a decimal or 0x-hexadecimal integer; false when it
// is not one (blanks around it are allowed).
bool ParseIniInteger(const QString& text, int* value);
