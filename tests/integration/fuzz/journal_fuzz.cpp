// libFuzzer target: any bytes as a job-list journal left on disk by an ended session. What
// parses must write back and parse again to the same bytes, or a restore would change rows.
#include <cstddef>
#include <cstdint>

#include "sources/list_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString problem;
    ListJournal header;
    const std::optional<ListJournal> journal = ParseJournal(bytes, &problem, &header);
    if (!journal) {
        if (problem.isEmpty())
            __builtin_trap();  // a refusal always says why
        return 0;
    }
    const QByteArray written = FormatJournal(*journal);
    const std::optional<ListJournal> again = ParseJournal(written);
    if (!again || FormatJournal(*again) != written)
        __builtin_trap();
    return 0;
}
