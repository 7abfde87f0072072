#pragma once

#include <QHash>

#include "profiles/choice_memory.h"
#include "settings/ini_file.h"

// The per-profile choices kept in the edition's "pro" ini file. Other
// windows of the same edition write that file too, so a choice is written
// only when it differs from what this window read or wrote for it, and into
// the file as it is on disk then (the owner re-reads it before a batch of
// writes): one window never undoes another's choices.
class IniChoiceStore : public ChoiceStore {
  public:
    explicit IniChoiceStore(IniFile* ini) : ini_(ini) {}

    int ReadInteger(const QString& section, const QString& key, int def) const override {
        const int value = ini_ ? ini_->ReadInteger(section, key, def) : def;
        seen_.insert(Name(section, key), value);
        return value;
    }

    void WriteInteger(const QString& section, const QString& key, int value) override {
        const auto seen = seen_.constFind(Name(section, key));
        if (!ini_ || (seen != seen_.cend() && *seen == value))
            return;
        ini_->WriteInteger(section, key, value);
        unsettled_.insert(Name(section, key), value);
    }

    // The writes since the last call reached the disk, or did not: then they are made
    // again next time, since this window's choices still differ from the file's.
    void Settle(bool written) {
        if (written)
            seen_.insert(unsettled_);
        unsettled_.clear();
    }

  private:
    static QString Name(const QString& section, const QString& key) {
        return section.toLower() + QLatin1Char('\n') + key.trimmed().toLower();
    }

    IniFile* ini_;
    mutable QHash<QString, int> seen_;
    QHash<QString, int> unsettled_;
};
