#pragma once

#include <QString>

// The program serves many editions; the edition is the name it was started
// under. Marker tests look for a word anywhere in the lower-cased name.
namespace Editions {

// The base name of argv[0] (links are not resolved: the link is the edition).
QString EditionNameFromArgv0(const QString& argv0);
// The name without a trailing ".exe" (names on Linux have no extension).
QString EditionTitleOf(const QString& editionName);
// True when marker occurs in the lower-cased name.
bool HasMarker(const QString& editionName, const char* marker);

inline bool IsBrandEdition(const QString& name) {
    return HasMarker(name, "valdor");
}
inline bool IsDvdEdition(const QString& name) {
    return HasMarker(name, "dvd");
}

}  // namespace Editions
