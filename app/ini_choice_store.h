/*
 * Adapts an IniFile to the ChoiceStore interface. With a null ini pointer, reads return the given
 * default and writes do nothing.
 */
#pragma once

#include "app/ini_file.h"
#include "profiles/choice_memory.h"

// The per-profile choices kept in the edition's "pro" ini file.
class IniChoiceStore : public ChoiceStore {
  public:
    explicit IniChoiceStore(IniFile* ini) : ini_(ini) {}
    int ReadInteger(const QString& section, const QString& key, int def) const override {
        return ini_ ? ini_->ReadInteger(section, key, def) : def;
    }
    void WriteInteger(const QString& section, const QString& key, int value) override {
        if (ini_)
            ini_->WriteInteger(section, key, value);
    }

  private:
    IniFile* ini_;
};
