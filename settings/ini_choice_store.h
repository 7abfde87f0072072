#pragma once

#include <QHash>

#include "profiles/choice_memory.h"
#include "settings/ini_file.h"

// The per-profile choices kept in the edition's "pro" ini file. Other
// windows of the same edition write that file too, so a choice is written
// only when it differs from what this window read or wrote for it, and into
// the file as it is on disk then: one window never undoes another's choices.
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
        ini_->Reload();
        ini_->WriteInteger(section, key, value);
        seen_.insert(Name(section, key), value);
    }

  private:
    static QString Name(const QString& section, const QString& key) {
        return section.toLower() + QLatin1Char('\n') + key.trimmed().toLower();
    }

    IniFile* ini_;
    mutable QHash<QString, int> seen_;
};
