#pragma once

#include <QString>

// The maker's own pages, the same for every edition.
namespace MakerPages {
inline const QString kContact = QStringLiteral("https://www.lumeno.example/contact/");
inline const QString kAbout = QStringLiteral("https://www.lumeno.example/about/");
}  // namespace MakerPages
