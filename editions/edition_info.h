#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One record of softinfo.dat: the web addresses of one edition.
// The file is a flat run of fixed 484-byte records; each text is a length
// byte followed by up to its capacity of 8-bit characters.
struct EditionInfoRecord {
    QString editionKey;      // capacity 30
    QString productAddress;  // capacity 150; must be non-empty for the record to count
    QString webPageAddress;  // capacity 150
    QString supportAddress;  // capacity 150
};

constexpr int kEditionInfoRecordSize = 484;

// Encodes one record; texts longer than their capacity are cut.
QByteArray EncodeEditionRecord(const EditionInfoRecord& record);
// Decodes the records of a file image; a short final record is ignored.
QList<EditionInfoRecord> DecodeEditionRecords(const QByteArray& data);

// Result of looking up an edition's addresses.
struct EditionAddresses {
    bool fileFound = false;
    QString productAddress;
    QString webPageAddress;
    QString supportAddress;
    // True when the product address is non-empty (a usable record was found).
    bool Usable() const { return !productAddress.isEmpty(); }
};

// Reads softinfo.dat and returns the addresses of the first record whose key
// equals editionTitle exactly (case-sensitive).
EditionAddresses LookUpEditionInfo(const QString& softinfoPath, const QString& editionTitle);
