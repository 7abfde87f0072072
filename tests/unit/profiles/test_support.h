/*
 * Test helpers shared by the profile tests. MapStore keeps remembered choices in a QMap keyed by
 * the lowercased "section/key", so lookups ignore case. WriteOptionFile writes profiles 1 to 131
 * as four-line blocks: a label, the size line, the rate line and the options. Any number without a
 * Block gets an empty size line, the rate line "*" and options " -o" followed by its number.
 */
#pragma once

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include "profiles/choice_memory.h"
#include "profiles/profile_selection.h"

// Choice memory in a map; keys ignore case like the ini files do.
class MapStore : public ChoiceStore {
  public:
    int ReadInteger(const QString& section, const QString& key, int def) const override {
        return values.value(Key(section, key), def);
    }
    void WriteInteger(const QString& section, const QString& key, int value) override {
        values[Key(section, key)] = value;
    }
    // Section "2" and key "SIZE" become "2/size", so differently cased reads and writes reach the
    // same entry.
    static QString Key(const QString& section, const QString& key) {
        return (section + "/" + key).toLower();
    }
    // Holds every written value; the tests count its entries to check how many keys were written.
    QMap<QString, int> values;
};

// The three option-file lines of one profile, in file order after the label line.
struct Block {
    QString sizes;
    QString rates;
    QString options;
};

// An option file with the given blocks; every other block is audio-like.
inline QString WriteOptionFile(const QTemporaryDir& dir, const QMap<int, Block>& blocks) {
    QByteArray text;
    for (int n = 1; n <= 131; ++n) {
        // The default block is audio-like: no sizes, the rate line "*", and options that name the
        // profile, such as " -o18".
        const Block b = blocks.value(n, Block{"", "*", QStringLiteral(" -o%1").arg(n)});
        // Each block is four newline-terminated lines, so 131 blocks make 524 lines.
        text += QStringLiteral("label %1\n%2\n%3\n%4\n")
                    .arg(n)
                    .arg(b.sizes, b.rates, b.options)
                    .toUtf8();
    }
    // The file is always named profiles.pop inside the given folder, so calling this a second time
    // in one test replaces the earlier file.
    const QString path = dir.filePath("profiles.pop");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}
