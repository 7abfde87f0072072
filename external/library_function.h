#pragma once

#include <QLibrary>
#include <QString>

// Looks up a C function of a library loaded at run time. On failure the
// function stays null and *missing names it, for the message that tells the
// user which part of the installation is broken.
template <typename F>
bool ResolveFunction(QLibrary& library, const char* name, F& function, QString* missing) {
    function = reinterpret_cast<F>(library.resolve(name));
    if (function == nullptr)
        *missing = QString::fromLatin1(name);
    return function != nullptr;
}
