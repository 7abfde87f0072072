#pragma once

#include <QString>
#include <QStringList>

#include "profiles/estimates.h"

// The encoder arguments of a file job, in the option order of the program's
// command-line assembly (rate, audio rate, channels, aspect, size, sample
// rate, profile fragment or disc target, -sn, output).
QStringList JobArguments(const ProfileState& state, const SourceValues& row, const QString& input,
                         const QString& output);
