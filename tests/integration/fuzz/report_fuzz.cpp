// libFuzzer target: any bytes as the encoder's report, arriving in chunks whose sizes the
// input chooses (each chunk is led by its length byte), then made into a job row's record.
#include <cstddef>
#include <cstdint>

#include "probe/report_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProbeReport report;
    ReportBuffer buffer;
    for (size_t at = 0; at < size;) {
        const size_t length = data[at++];
        const size_t take = length < size - at ? length : size - at;
        buffer.Append(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(take)),
                      report);
        at += take;
    }
    ParseReport(buffer.Tail(), report);
    MakeSourceRecord(QStringLiteral("/tmp/source file.avi"), report);
    return 0;
}
