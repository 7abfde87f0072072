#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns a console stream into lines the way a terminal shows them: a
// carriage return moves back to the start of the line so later text
// overwrites earlier text, a tab is eight spaces, a backspace steps back one
// place, NUL and BEL show as spaces. A line is handed over at every line
// feed, and the unfinished line after every read.
class ConsoleLineAssembler {
  public:
    // Feeds one read; returns the lines to hand over, in order.
    QStringList Feed(const QByteArray& chunk);

    // Longest line kept; a stream without line breaks must not grow forever.
    static constexpr int kMaxLineLength = 64 * 1024;

  private:
    void Put(QChar c);

    QString line_;
    int cursor_ = 0;
    QByteArray pendingUtf8_;  // an incomplete multi-byte character at a read's end
};
