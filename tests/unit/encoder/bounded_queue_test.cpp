/*
 * Checks a blocking queue shared by a producer thread and a consumer thread, where Push takes a
 * flag marking the item heavy and returns whether the item went through. As these tests use the
 * constructor, its two numbers bound the total number of items and the number of heavy items
 * waiting. Blocking is observed by running Push on a second thread, sleeping, and reading an
 * atomic flag that the thread sets only after Push returns; a Pop then makes room, and join waits
 * for the release. Close lets the queued items drain before Pop returns empty, while Abort wakes
 * both sides, drops queued items and makes Push fail.
 */
#include "encoder/bounded_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using encoder::BoundedQueue;
using namespace std::chrono_literals;

TEST(BoundedQueue, KeepsOrderAndEndsAfterClose) {
    BoundedQueue<int> queue(8, 2);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(queue.Push(i, false));
    }
    queue.Close();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(queue.Pop(), i);
    }
    EXPECT_FALSE(queue.Pop().has_value());
}

TEST(BoundedQueue, HeavyItemsWaitForRoomWhileLightOnesPass) {
    // Room for eight items but only one heavy one, so the second heavy Push below blocks while a
    // light item still fits.
    BoundedQueue<int> queue(8, 1);
    ASSERT_TRUE(queue.Push(1, true));
    ASSERT_TRUE(queue.Push(2, false));  // light items still fit
    std::atomic<bool> pushed{false};
    std::thread producer([&] {
        queue.Push(3, true);
        pushed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(pushed.load());  // one heavy item is the limit
    // Popping the heavy item 1 frees the one heavy slot, which must let the producer's Push
    // return.
    EXPECT_EQ(queue.Pop(), 1);
    producer.join();
    EXPECT_TRUE(pushed.load());
    EXPECT_EQ(queue.Pop(), 2);
    EXPECT_EQ(queue.Pop(), 3);
}

TEST(BoundedQueue, TotalCapacityBlocksTheProducer) {
    // Two items of any kind fill this queue, so the third light Push blocks even though the heavy
    // limit of 2 is not reached.
    BoundedQueue<int> queue(2, 2);
    ASSERT_TRUE(queue.Push(1, false));
    ASSERT_TRUE(queue.Push(2, false));
    std::atomic<bool> pushed{false};
    std::thread producer([&] {
        queue.Push(3, false);
        pushed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(pushed.load());
    EXPECT_EQ(queue.Pop(), 1);
    producer.join();
    EXPECT_TRUE(pushed.load());
}

TEST(BoundedQueue, HandOverReturnsOnlyOnceTheConsumerTookTheItem) {
    // With a heavy limit of 0, a heavy Push is a hand-over that waits until a Pop has taken its
    // own item.
    BoundedQueue<int> queue(8, 0);
    ASSERT_TRUE(queue.Push(1, false));  // light items never wait for the consumer
    std::atomic<bool> handedOver{false};
    std::thread producer([&] { handedOver = queue.Push(2, true); });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(handedOver.load());
    EXPECT_EQ(queue.Pop(), 1);
    // The extra wait shows that popping item 1 alone does not release the hand-over of item 2.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(handedOver.load());  // the heavy item is still waiting in the queue
    EXPECT_EQ(queue.Pop(), 2);
    producer.join();
    EXPECT_TRUE(handedOver.load());

    // An abort releases a producer whose item was never taken, and says so.
    std::atomic<int> result{-1};
    std::thread stranded([&] { result = queue.Push(3, true) ? 1 : 0; });
    std::this_thread::sleep_for(30ms);
    queue.Abort();
    stranded.join();
    EXPECT_EQ(result.load(), 0);
}

TEST(BoundedQueue, HandOverUntilDoneWaitsForTheConsumersNextCall) {
    BoundedQueue<int> queue(8, 0);
    queue.SetHandOverUntilDone(true);
    std::atomic<bool> released{false};
    std::thread producer([&] { released = queue.Push(1, true); });
    EXPECT_EQ(queue.Pop(), 1);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(released.load());  // taken, but the consumer is still busy with it
    std::optional<int> next;
    // The second Pop, on its own thread, is what releases the producer; Close then ends that Pop
    // with no value, since nothing else is queued.
    std::thread consumer([&] { next = queue.Pop(); });
    producer.join();
    EXPECT_TRUE(released.load());
    queue.Close();
    consumer.join();
    EXPECT_FALSE(next.has_value());
}

TEST(BoundedQueue, AbortWakesBothSides) {
    BoundedQueue<int> full(1, 1);
    ASSERT_TRUE(full.Push(1, true));
    BoundedQueue<int> empty(4, 4);
    std::atomic<int> pushResult{-1};
    std::atomic<bool> popEmpty{false};
    std::thread producer([&] { pushResult = full.Push(2, true) ? 1 : 0; });
    std::thread consumer([&] { popEmpty = !empty.Pop().has_value(); });
    std::this_thread::sleep_for(30ms);
    full.Abort();
    empty.Abort();
    producer.join();
    consumer.join();
    EXPECT_EQ(pushResult.load(), 0);
    EXPECT_TRUE(popEmpty.load());
    // Abort also leaves the queue refusing new items, light ones included.
    EXPECT_FALSE(full.Pop().has_value());  // queued items are dropped
    EXPECT_FALSE(full.Push(3, false));
}

}  // namespace
