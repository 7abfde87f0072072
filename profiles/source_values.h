#pragma once

#include <QString>

// The source values of a job row that stand behind the three source-value
// entries ("The original width and height" and the two original qualities).
struct SourceValues {
    QString frameSize = QStringLiteral("320x240");  // "WxH"
    QString videoBitrate = QStringLiteral("768");   // kbit/s
    QString audioBitrate = QStringLiteral("128");   // kbit/s
};
