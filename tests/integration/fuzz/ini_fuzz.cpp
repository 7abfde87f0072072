// libFuzzer target: any bytes as an ini file (the settings, the choices, the layout file
// Skin.ini): read through the layout plan and every key, then changed and read again.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "settings/ini_file.h"
#include "skin/layout_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = QStringLiteral("ini_fuzz.ini");  // in the working folder
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    IniFile ini(path);
    ReadLayoutPlan(ini);
    for (const QString& section : ini.Sections()) {
        ini.ReadInteger(section, QStringLiteral("left"), 0);
        ini.ReadBool(section, QStringLiteral("visible"), true);
    }
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("Last Folder"), QStringLiteral("/x"));
    ini.WriteInteger(QStringLiteral("main"), QStringLiteral("selcetindex"), 3);
    ini.Reload();
    if (ini.ReadInteger(QStringLiteral("MAIN"), QStringLiteral("SELCETINDEX"), -1) != 3)
        __builtin_trap();  // a written value must read back
    return 0;
}
