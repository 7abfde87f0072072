/*
 * Derives the edition from the name the program was started under, and tests that name for marker
 * words.
 */
#include "editions/editions.h"

#include <QFileInfo>

namespace Editions {

QString EditionNameFromArgv0(const QString& argv0) {
    return QFileInfo(argv0).fileName();
}

QString EditionTitleOf(const QString& editionName) {
    // The suffix test ignores case, so "Tool.EXE" gives "Tool".
    if (editionName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return editionName.left(editionName.size() - 4);
    return editionName;
}

bool HasMarker(const QString& editionName, const char* marker) {
    return editionName.toLower().contains(QLatin1String(marker));
}

}  // namespace Editions
