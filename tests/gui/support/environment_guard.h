#pragma once

#include <QByteArray>
#include <QtGlobal>

// Sets an environment variable for its lifetime and then puts back what was
// there before (or unsets it), so that one test's settings folder never leaks
// into the next. Guards must end in the reverse order of their start.
class EnvironmentGuard {
  public:
    EnvironmentGuard(const char* name, const QByteArray& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        qputenv(name_, value);
    }
    ~EnvironmentGuard() {
        if (wasSet_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

  private:
    const char* name_;
    bool wasSet_;
    QByteArray previous_;
};
