/*
 * Holds a settings file in memory as a list of lines, each tagged with its section and key, so
 * reads scan that list and writes edit it in place, keeping comments, blank lines and order.
 * Reload rebuilds the list from disk. FindKeyLine and FindSectionEnd locate where a write lands.
 * Each write then reaches the disk through Flush, unless a batch is open, in which case the
 * outermost CommitBatch flushes once. Flush rewrites the whole text and records whether it
 * succeeded.
 */
#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "settings/whole_file.h"

namespace {

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Hex is parsed as a 64-bit value and bounded to 0..0x7fffffff before the sign is applied, so
// "-0x10" gives -16 and "0x80000000" fails; decimal text relies on toInt's own range check.
bool ParseIniInteger(const QString& text, int* value) {
    const QString t = text.trimmed();
    bool ok = false;
    int v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
        t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive)) {
        const bool negative = t.startsWith('-');
        const QString digits = t.mid(negative ? 3 : 2);
        // Only hexadecimal digits may follow the prefix: "0x-5" or "0x+5" is no number.
        const bool digitFirst = !digits.isEmpty() && QChar(digits.front()).isLetterOrNumber();
        const qlonglong h = digitFirst ? digits.toLongLong(&ok, 16) : 0;
        ok = ok && h >= 0 && h <= 0x7fffffffLL;
        v = static_cast<int>(negative ? -h : h);
    } else {
        v = t.toInt(&ok, 10);
    }
    if (ok && value)
        *value = v;
    return ok;
}

IniFile::IniFile(QString path) : path_(std::move(path)) {
    Reload();
}

void IniFile::Reload() {
    lines_.clear();
    QFile file(path_);
    // A missing or unreadable file leaves the list empty, so every read returns its default.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        Line line;
        line.text = in.readLine();
        const QString t = line.text.trimmed();
        // The section name is the trimmed text between "[" and the first "]", so "[ Run ] x" gives
        // "Run"; a line starting with ";" gets no key even when it holds "=".
        if (t.startsWith('[') && t.contains(']')) {
            section = t.mid(1, t.indexOf(']') - 1).trimmed();
            line.isHeader = true;
        } else if (!t.startsWith(';') && t.contains('=')) {
            line.key = t.left(t.indexOf('=')).trimmed();
        }
        // Blank and comment lines also carry the section in force, which FindSectionEnd relies on.
        line.section = section;
        lines_.append(line);
    }
}

int IniFile::FindKeyLine(const QString& section, const QString& key) const {
    for (int i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        // The first match wins, so a repeated key later in the same section is neither read nor
        // written.
        if (!l.isHeader && !l.key.isEmpty() && SameName(l.section, section) &&
            SameName(l.key, key.trimmed()))
            return i;
    }
    return -1;
}

// The end moves past each non-blank line of the section and scanning stops at the next other
// header, so with the header at 0, a key at 1 and a blank at 2 the result is 2 and a new key goes
// before the trailing blank.
int IniFile::FindSectionEnd(const QString& section) const {
    int end = -1;
    for (int i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.isHeader && SameName(l.section, section))
            end = i + 1;
        else if (end >= 0 && !l.isHeader && SameName(l.section, section) &&
                 !l.text.trimmed().isEmpty())
            end = i + 1;
        else if (end >= 0 && l.isHeader)
            break;
    }
    return end;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const int i = FindKeyLine(section, key);
    if (i < 0)
        return def;
    const QString& t = lines_[i].text;
    // Everything after the first "=" is the value, so "Name = a=b " reads "a=b".
    return t.mid(t.indexOf('=') + 1).trimmed();
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const int i = FindKeyLine(section, key);
    if (i < 0)
        return def;
    int v = def;
    // A key that is present but not a number gives def as well.
    return ParseIniInteger(ReadString(section, key, QString()), &v) ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::HasKey(const QString& section, const QString& key) const {
    return FindKeyLine(section, key) >= 0;
}

QStringList IniFile::Sections() const {
    QStringList out;
    for (const Line& l : lines_)
        if (l.isHeader)
            out.append(l.section);
    return out;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString k = key.trimmed();
    // A value spans one line; line breaks would create keys nobody wrote.
    QString v = value;
    v.replace('\r', ' ').replace('\n', ' ');
    const int i = FindKeyLine(section, k);
    if (i >= 0) {
        // The key keeps the spelling the file had; only the value and the spacing around "="
        // change.
        lines_[i].text = lines_[i].key + '=' + v;
    } else {
        int end = FindSectionEnd(section);
        if (end < 0) {
            // A new section is set off by one blank line unless the file is empty or already ends
            // in a blank line.
            if (!lines_.isEmpty() && !lines_.last().text.trimmed().isEmpty())
                lines_.append(Line{QString(), lines_.last().section, QString(), false});
            lines_.append(Line{'[' + section + ']', section, QString(), true});
            end = lines_.size();
        }
        lines_.insert(end, Line{k + '=' + v, section, k, false});
    }
    if (batchDepth_ == 0)
        Flush();
    else
        batchChanged_ = true;
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::BeginBatch() {
    ++batchDepth_;
}

bool IniFile::CommitBatch() {
    // Only the outermost commit writes; inner commits report true without touching the disk.
    if (batchDepth_ > 0 && --batchDepth_ > 0)
        return true;
    // Nothing changed, so there is no disk write and the commit counts as successful.
    if (!batchChanged_)
        return true;
    batchChanged_ = false;
    Flush();
    return lastWriteOk_;
}

void IniFile::Flush() {
    const QFileInfo info(path_);
    lastWriteOk_ = false;
    // On failure the edited lines stay in memory and are written at the next flush.
    if (!QDir().mkpath(info.absolutePath())) {
        lastWriteError_ = QStringLiteral("the folder %1 cannot be made").arg(info.absolutePath());
        return;
    }
    QByteArray bytes;
    for (const Line& l : lines_) {
        // Each line ends in "\n" whatever endings the file had when read.
        bytes += l.text.toUtf8();
        bytes += '\n';
    }
    lastWriteOk_ = WriteWholeFile(path_, bytes, &lastWriteError_);
    if (lastWriteOk_)
        lastWriteError_.clear();
}
