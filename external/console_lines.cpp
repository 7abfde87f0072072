/*
 * Feed adds the new bytes to any held back from the last read and keeps a trailing incomplete
 * UTF-8 character for the next read. It applies each decoded character to the current line at
 * cursor_ through Put. The unfinished line is handed over but kept, so the next read goes on with
 * it and hands it over again.
 */
#include "console_lines.h"

#include <QStringDecoder>

void ConsoleLineAssembler::Put(QChar c) {
    // Past the end the character is appended; once the line is full the character is dropped and
    // the cursor stays.
    if (cursor_ < line_.size()) {
        line_[cursor_] = c;
    } else if (line_.size() < kMaxLineLength) {
        line_.append(c);
    } else {
        return;
    }
    ++cursor_;
}

QStringList ConsoleLineAssembler::Feed(const QByteArray& chunk) {
    QStringList out;
    // Keep a multi-byte character that a read has split for the next read.
    QByteArray bytes = pendingUtf8_ + chunk;
    pendingUtf8_.clear();
    int cut = bytes.size();
    // Example: a chunk ending in E2 82 first sees a continuation byte, then a three-byte lead at
    // back 2, so cut leaves both bytes pending.
    for (int back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const unsigned char b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0xC0) {  // a lead byte: is its sequence complete?
            const int need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
            if (need > back)
                cut = bytes.size() - back;
            break;
        }
        if ((b & 0xC0) != 0x80)
            break;
    }
    pendingUtf8_ = bytes.mid(cut);
    const QString text = QString::fromUtf8(bytes.left(cut));

    for (QChar c : text) {
        switch (c.unicode()) {
            case '\r':
                cursor_ = 0;
                break;
            case '\n':
                out << line_;
                line_.clear();
                cursor_ = 0;
                break;
            case '\t':
                for (int i = 0; i < 8; ++i)
                    Put(QLatin1Char(' '));
                break;
            case '\b':
                if (cursor_ > 0)
                    --cursor_;
                break;
            case 0:
            case 7:
                Put(QLatin1Char(' '));
                break;
            default:
                Put(c);
        }
    }
    if (!line_.isEmpty())
        out << line_;
    return out;
}
