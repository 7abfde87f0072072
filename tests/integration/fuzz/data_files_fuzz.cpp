// libFuzzer target: any bytes as the profile option file (profiles.pop), the message
// catalogue (language.info) and the editions' addresses (softinfo.dat).
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "app/message_catalogue.h"
#include "editions/edition_info.h"
#include "profiles/option_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = QStringLiteral("data_files_fuzz.dat");  // in the working folder
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();

    for (int n = 0; n <= 3; ++n) {
        ProfileBlock block;
        QString error;
        ReadProfileBlock(path, n * 37 + 1, &block, &error);
        SplitOptionLine(block.sizeLine.value_or(QString()));
        SplitOptionLine(block.bitrateLine.value_or(QString()));
    }
    const MessageCatalogue catalogue(path);
    for (int n : {-1, 0, 1, 2, 77, 100000})
        catalogue.Line(n);
    DecodeEditionRecords(bytes);
    LookUpEditionInfo(path, QStringLiteral("Video Converter"));
    return 0;
}
