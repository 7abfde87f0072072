#pragma once

#include <QString>

// The numbered texts of language.info: line n holds message n. The file is
// read again on every lookup so that a changed catalogue shows at once.
class MessageCatalogue {
  public:
    explicit MessageCatalogue(QString path) : path_(std::move(path)) {}

    const QString& Path() const { return path_; }
    // Text of line n (from 1); empty when the file has fewer lines or n < 1.
    // *readable (optional) tells whether the file could be opened at all.
    QString Line(int n, bool* readable = nullptr) const;

    // Longest message kept; a longer line is cut (a damaged file must not
    // flood the hint line or a message box).
    static constexpr int kMaxLength = 2000;

  private:
    QString path_;
};
