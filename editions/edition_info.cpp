/*
 * Writes and reads fixed-size records of four length-prefixed 8-bit texts, and finds an edition's
 * addresses in such a file. Each field takes its capacity plus one byte, so a record is 31 + 3 ×
 * 151 = 484 bytes, which matches kEditionInfoRecordSize. Decoding walks the data in steps of that
 * size, and the lookup returns the first record whose key matches.
 */
#include "editions/edition_info.h"

#include <QFile>

namespace {

constexpr int kKeyCapacity = 30;
constexpr int kAddressCapacity = 150;

// The field is zero-filled to capacity + 1 bytes whatever the text's length, so every field starts
// at a fixed offset; the length byte can hold it because every capacity is below 256.
void PutShortString(QByteArray& out, const QString& text, int capacity) {
    QByteArray bytes = text.toLocal8Bit().left(capacity);
    QByteArray field(capacity + 1, '\0');
    field[0] = static_cast<char>(bytes.size());
    field.replace(1, bytes.size(), bytes);
    out.append(field);
}

QString GetShortString(const char* field, int capacity) {
    // The length byte is clamped to the capacity, so a damaged byte cannot read into the next
    // field.
    const int length = qMin(static_cast<int>(static_cast<unsigned char>(field[0])), capacity);
    return QString::fromLocal8Bit(field + 1, length);
}

}  // namespace

QByteArray EncodeEditionRecord(const EditionInfoRecord& record) {
    QByteArray out;
    out.reserve(kEditionInfoRecordSize);
    PutShortString(out, record.editionKey, kKeyCapacity);
    PutShortString(out, record.productAddress, kAddressCapacity);
    PutShortString(out, record.webPageAddress, kAddressCapacity);
    PutShortString(out, record.supportAddress, kAddressCapacity);
    return out;
}

QList<EditionInfoRecord> DecodeEditionRecords(const QByteArray& data) {
    QList<EditionInfoRecord> records;
    for (qsizetype at = 0; at + kEditionInfoRecordSize <= data.size();
         at += kEditionInfoRecordSize) {
        const char* r = data.constData() + at;
        EditionInfoRecord rec;
        rec.editionKey = GetShortString(r, kKeyCapacity);
        // Offsets follow from the field sizes: the key takes 0–30, and each address takes 151
        // bytes after the field before it (31, 182, 333).
        rec.productAddress = GetShortString(r + 31, kAddressCapacity);
        rec.webPageAddress = GetShortString(r + 182, kAddressCapacity);
        rec.supportAddress = GetShortString(r + 333, kAddressCapacity);
        records.append(rec);
    }
    return records;
}

EditionAddresses LookUpEditionInfo(const QString& softinfoPath, const QString& editionTitle) {
    EditionAddresses result;
    QFile file(softinfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Set as soon as the file opens, even when no record matches; the addresses then stay empty
    // and Usable() is false.
    result.fileFound = true;
    // The file is tiny (one record per edition); a bounded read keeps a
    // damaged or huge file from stalling start-up.
    const QByteArray data = file.read(kEditionInfoRecordSize * 4096);
    for (const EditionInfoRecord& rec : DecodeEditionRecords(data)) {
        if (rec.editionKey == editionTitle) {
            result.productAddress = rec.productAddress;
            result.webPageAddress = rec.webPageAddress;
            result.supportAddress = rec.supportAddress;
            // Only the first matching record counts; later duplicates are ignored.
            break;
        }
    }
    return result;
}
