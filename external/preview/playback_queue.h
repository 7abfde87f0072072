// A small bounded queue between the decoding thread and the threads that play its output.
// A seek starts a new epoch: what was queued is dropped, and a producer still holding an item
// of the old epoch has it refused instead of waiting for room.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace preview {

template <typename T>
class PlaybackQueue {
  public:
    explicit PlaybackQueue(size_t capacity) : capacity_(capacity) {}

    // Waits for room. False when the item belongs to an older epoch or the queue was closed.
    bool Push(T item, int epoch) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock,
                      [&] { return closed_ || epoch != epoch_ || items_.size() < capacity_; });
        if (closed_ || epoch != epoch_) {
            return false;
        }
        items_.push_back(std::move(item));
        changed_.notify_all();
        return true;
    }

    // Never waits: when full, the oldest item makes room. For sound, which must not hold up
    // the pictures it is interleaved with.
    bool PushDroppingOldest(T item, int epoch) {
        std::lock_guard lock(mutex_);
        if (closed_ || epoch != epoch_) {
            return false;
        }
        if (items_.size() >= capacity_) {
            items_.pop_front();
        }
        items_.push_back(std::move(item));
        changed_.notify_all();
        return true;
    }

    // Waits up to timeout for an item.
    std::optional<T> Pop(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return closed_ || !items_.empty(); });
        return TakeLocked();
    }

    std::optional<T> TryPop() {
        std::lock_guard lock(mutex_);
        return TakeLocked();
    }

    // The producer has nothing more for this epoch.
    void Finish(int epoch) {
        std::lock_guard lock(mutex_);
        if (epoch == epoch_) {
            finished_ = true;
            changed_.notify_all();
        }
    }

    // Nothing is queued and nothing more will come in this epoch.
    bool Drained() const {
        std::lock_guard lock(mutex_);
        return items_.empty() && (finished_ || closed_);
    }

    bool Empty() const {
        std::lock_guard lock(mutex_);
        return items_.empty();
    }

    void NewEpoch(int epoch) {
        std::lock_guard lock(mutex_);
        epoch_ = epoch;
        finished_ = false;
        items_.clear();
        changed_.notify_all();
    }

    // Wakes every waiter for good; the player is shutting down.
    void Close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        items_.clear();
        changed_.notify_all();
    }

  private:
    std::optional<T> TakeLocked() {
        if (closed_ || items_.empty()) {
            return std::nullopt;
        }
        T item = std::move(items_.front());
        items_.pop_front();
        changed_.notify_all();
        return item;
    }

    const size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T> items_;
    int epoch_ = 0;
    bool finished_ = false;
    bool closed_ = false;
};

}  // namespace preview
