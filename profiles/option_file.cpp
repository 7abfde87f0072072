/*
 * Reads one profile's four-line block from the option file and splits its size and bit-rate lines
 * into tokens. ReadProfileBlock fills only the lines it reaches, and SplitOptionLine takes tokens
 * from the left until an empty one or the tail.
 */
#include "profiles/option_file.h"

#include <QFile>

bool ReadProfileBlock(const QString& path, int n, ProfileBlock* block, QString* error) {
    *block = ProfileBlock();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("Cannot read the profile option file \"%1\": %2")
                         .arg(path, file.errorString());
        }
        return false;
    }
    // A number below 1 names no block: the file is still opened, so an unreadable file fails, but
    // the block stays all absent.
    if (n < 1) {
        return true;
    }
    const qint64 first = 4 * (static_cast<qint64>(n) - 1);
    qint64 lineNo = 0;
    while (!file.atEnd() && lineNo <= first + 3) {
        QByteArray raw = file.readLine();
        if (lineNo >= first) {
            // Files written on Windows end their lines in CR LF.
            while (raw.endsWith('\n') || raw.endsWith('\r')) {
                raw.chop(1);
            }
            const QString text = QString::fromUtf8(raw);
            switch (lineNo - first) {
                case 0:
                    block->label = text;
                    break;
                case 1:
                    block->sizeLine = text;
                    break;
                case 2:
                    block->bitrateLine = text;
                    break;
                default:
                    block->encoderOptions = text;
                    break;
            }
        }
        ++lineNo;
    }
    return true;
}

QStringList SplitOptionLine(const QString& line) {
    QStringList tokens;
    QString rest = line;
    for (;;) {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        if (blank < 0) {
            // This drops a one-character tail. A trailing blank leaves an empty rest, as in "a b "
            // giving "a" and "b", which also ends the list here.
            if (rest.size() >= 2) {
                tokens.append(rest);
            }
            break;
        }
        const QString token = rest.left(blank);
        if (token.isEmpty()) {
            break;
        }
        tokens.append(token);
        rest = rest.mid(blank + 1);
    }
    return tokens;
}
