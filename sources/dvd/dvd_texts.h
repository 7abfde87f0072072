#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "sources/row_records.h"

// Small texts of DVD rows: captions, stream codes and the vts:// address.

// n with a leading "0" when it is 9 or less ("07", "12", "123").
QString TwoDigits(qint64 n);

// The four characters before the first ")" of a stream description
// ("English AC-3 2ch (0x80)" gives "0x80"); "0" without a ")".
QString StreamCode(const QString& description);

// The description up to its first "(", trailing blank kept; empty without "(".
QString StreamDisplayText(const QString& description);

// First word of a blank-separated text together with the blank after it, and
// the second word alone.
QString FirstWordWithBlank(const QString& text);
QString SecondWord(const QString& text);

// The title-set number of an IFO file: characters 5 and 6 of its name ("01" for
// VTS_01_0.IFO).
QString TitleSetNumber(const QString& ifoPath);

// The folder to hand to the DVD reader for an IFO file: the folder above a
// VIDEO_TS folder holding it, or the IFO's own folder otherwise.
QString DiscFolder(const QString& ifoPath);

// "vts://01*begin*end*audio*subtitle*/folder" for a row's streams and IFO.
QString VtsAddress(const ConvertInfo& row, qint64 beginSector, qint64 endSector);

// The row among the first rowCount rows with the largest sector span (the
// first of equal ones); 0 for an empty list.
int LongestRow(const std::vector<ConvertInfo>& rows, int rowCount);
