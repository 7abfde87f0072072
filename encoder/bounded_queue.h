// A blocking queue between two pipeline threads. It holds at most `capacity` items and at
// most `heavyCapacity` heavy ones (decoded pictures), so that memory stays bounded while
// small audio frames can still pass a slow picture. A heavy capacity of 0 hands heavy items
// over: one may wait in the queue, and its producer goes on only once it has been taken, so
// that no finished picture sits idle while the consumer is busy with the one before.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace encoder {

template <typename T>
class BoundedQueue {
  public:
    BoundedQueue(size_t capacity, size_t heavyCapacity)
        : capacity_(capacity), heavyCapacity_(heavyCapacity) {}

    // Blocks while the queue is full. Returns false when the queue was aborted.
    bool Push(T item, bool heavy) {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [&] {
            return aborted_ || (items_.size() < capacity_ &&
                                (!heavy || heavy_ < std::max<size_t>(1, heavyCapacity_)));
        });
        if (aborted_) {
            return false;
        }
        const bool wasEmpty = items_.empty();
        items_.push_back(Entry{std::move(item), heavy});
        heavy_ += heavy ? 1 : 0;
        const size_t ticket = heavy ? ++heavyPushed_ : 0;
        // The one consumer waits only on an empty queue; waking it otherwise costs a switch.
        if (wasEmpty) {
            notEmpty_.notify_one();
        }
        if (heavy && heavyCapacity_ == 0) {
            notFull_.wait(lock, [&] { return aborted_ || heavyTaken_ >= ticket; });
            if (heavyTaken_ < ticket) {
                return false;
            }
            if (untilDone_) {
                // The consumer is done with a picture once it comes back for the next item.
                const size_t takenAt = heavyTakenAtPop_;
                notFull_.wait(lock, [&] { return aborted_ || pops_ > takenAt; });
            }
        }
        return true;
    }

    // Blocks until an item arrives. Empty once the producer closed the queue and everything
    // was taken, or at once when the queue was aborted.
    std::optional<T> Pop() {
        std::unique_lock lock(mutex_);
        ++pops_;
        if (untilDone_) {
            notFull_.notify_all();
        }
        notEmpty_.wait(lock, [&] { return aborted_ || closed_ || !items_.empty(); });
        if (aborted_ || items_.empty()) {
            return std::nullopt;
        }
        const bool wasFull =
            items_.size() >= capacity_ || (items_.front().heavy && heavy_ >= heavyCapacity_);
        Entry entry = std::move(items_.front());
        items_.pop_front();
        heavy_ -= entry.heavy ? 1 : 0;
        heavyTaken_ += entry.heavy ? 1 : 0;
        if (entry.heavy) {
            heavyTakenAtPop_ = pops_;
        }
        if (wasFull) {
            notFull_.notify_all();
        }
        return std::move(entry.item);
    }

    // With a heavy capacity of 0: the producer of a heavy item goes on only once the consumer
    // is done with it, which it shows by coming back for the next item.
    void SetHandOverUntilDone(bool on) {
        std::lock_guard lock(mutex_);
        untilDone_ = on;
    }

    // The producer has no more items.
    void Close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        notEmpty_.notify_all();
    }

    // Wakes both sides for good and drops what is queued.
    void Abort() {
        std::lock_guard lock(mutex_);
        aborted_ = true;
        items_.clear();
        heavy_ = 0;
        notEmpty_.notify_all();
        notFull_.notify_all();
    }

  private:
    struct Entry {
        T item;
        bool heavy;
    };
    const size_t capacity_;
    const size_t heavyCapacity_;
    std::mutex mutex_;
    std::condition_variable notEmpty_;
    std::condition_variable notFull_;
    std::deque<Entry> items_;
    size_t heavy_ = 0;
    size_t heavyPushed_ = 0;
    size_t heavyTaken_ = 0;
    bool untilDone_ = false;
    size_t pops_ = 0;
    size_t heavyTakenAtPop_ = 0;
    bool closed_ = false;
    bool aborted_ = false;
};

}  // namespace encoder
