// libFuzzer target: any bytes as the skin file, and every picture path it names.
#include <cstddef>
#include <cstdint>

#include "skin/skin_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::unique_ptr<SkinFile> skin =
        SkinFile::Parse(text, QStringLiteral("/tmp/skin/skn.skn"), &error);
    if (skin) {
        for (const QString& name : skin->PictureNames())
            skin->PicturePath(name);
        for (const SkinFormSpec& form : skin->Forms())
            skin->Form(form.name);
    }
    return 0;
}
