/*
 * Looks up one numbered line of a text file. On every call it reads the file from the start in
 * 8192-byte blocks and keeps only the bytes of the wanted line.
 */
#include "message_catalogue.h"

#include <QFile>

// Lines are counted by line feeds. A trailing carriage return is cut, so CRLF files work, and the
// text is decoded in the local 8-bit encoding. Bytes beyond kMaxLength are dropped, but the scan
// still runs to the line's end. For example, n = 2 in "a\r\nbc\n" gives "bc".
QString MessageCatalogue::Line(int n, bool* readable) const {
    QFile file(path_);
    const bool open = file.open(QIODevice::ReadOnly);
    if (readable)
        *readable = open;
    if (!open || n < 1)
        return QString();

    int lineNumber = 1;
    QByteArray current;
    char buffer[8192];
    while (true) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                if (lineNumber == n) {
                    if (current.endsWith('\r'))
                        current.chop(1);
                    return QString::fromLocal8Bit(current);
                }
                ++lineNumber;
                current.clear();
            } else if (lineNumber == n && current.size() < kMaxLength) {
                current.append(buffer[i]);
            }
        }
    }
    // The last line may lack its line break.
    if (lineNumber == n) {
        if (current.endsWith('\r'))
            current.chop(1);
        return QString::fromLocal8Bit(current);
    }
    return QString();
}
