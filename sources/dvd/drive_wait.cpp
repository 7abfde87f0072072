#include "sources/dvd/drive_wait.h"

#include <QStorageInfo>
#include <system_error>
#include <thread>

struct DriveWait::State {
    std::atomic<bool> waiting{true};
    // Written by the worker before waiting turns false, read after.
    QString volumeName;
    QString fileSystem;
};

void DriveWait::Start(const QString& folder, std::function<void()> finished) {
    if (Waiting()) {
        return;
    }
    auto state = std::make_shared<State>();
    state_ = state;
    auto work = [state, folder, finished = std::move(finished)] {
        try {
            const QStorageInfo info(folder);
            state->volumeName = info.name();
            state->fileSystem = QString::fromLatin1(info.fileSystemType());
        } catch (...) {
            // A failed question ends the wait like an answer.
        }
        state->waiting.store(false);
        if (finished) {
            finished();
        }
    };
    try {
        std::thread(work).detach();  // a copy: work must survive a failure
    } catch (const std::system_error&) {
        // No thread to be had: ask here rather than wait for ever.
        work();
    }
}

bool DriveWait::Waiting() const {
    return state_ && state_->waiting.load();
}

QString DriveWait::VolumeName() const {
    return state_ && !Waiting() ? state_->volumeName : QString();
}

QString DriveWait::FileSystem() const {
    return state_ && !Waiting() ? state_->fileSystem : QString();
}
