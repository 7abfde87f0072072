#pragma once

#include <QString>
#include <optional>

#include "profiles/profile_selection.h"
#include "profiles/source_values.h"

// The profile a --profile text names: a number of the table, or a name as the
// chooser shows it (any case, "x" standing for "×"). A name several profiles
// share is refused, naming their numbers. Nothing, with why, otherwise.
std::optional<int> ResolveProfile(const QString& text, QString* error);

// Profile n selected in a window of the edition that has just started, for a
// row with that source: the lists of the option file and the profile's own
// defaults. Nothing the user chose in a window is read or written, so that a
// script gives the same outputs on every machine.
bool SelectProfileForRow(ProfileState& state, int n, const QString& programFolder, bool dvdEdition,
                         const std::optional<SourceValues>& source, QString* error);

// The choices given on the command line; empty ones leave the list as it is.
struct ChoiceArguments {
    QString size;
    QString videoQuality;
    QString audioQuality;
    QString channels;
};

// Selects the entries the arguments name in the lists of state, as a user
// picks them in the window's lists. False, with why, when one names no entry
// of this profile's lists.
bool ApplyChoiceArguments(const ChoiceArguments& arguments, ProfileState& state, QString* error);
