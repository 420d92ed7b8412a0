/*
 * Checks the guard's two ways in. A ScopedTry enters only when nobody holds the guard, and
 * otherwise reports that it did not enter. A Scoped hold, taken while preparing, turns blocks away
 * and waits while a block is inside.
 */
#include "engine/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using sorvane::AudioThreadGuard;

TEST (AudioThreadGuard, BlockEntersOnlyWhenNobodyHoldsIt)
{
    AudioThreadGuard guard;
    {
        const AudioThreadGuard::ScopedTry first (guard);
        EXPECT_TRUE (first.isEntered());
        const AudioThreadGuard::ScopedTry second (guard);
        EXPECT_FALSE (second.isEntered());
    }
    {
        const AudioThreadGuard::Scoped preparing (guard);
        const AudioThreadGuard::ScopedTry block (guard);
        EXPECT_FALSE (block.isEntered()) << "a block during preparation passes through";
    }
    const AudioThreadGuard::ScopedTry afterwards (guard);
    EXPECT_TRUE (afterwards.isEntered());
}

TEST (AudioThreadGuardConcurrency, WaiterGetsInOnceTheBlockEnds)
{
    AudioThreadGuard guard;
    std::atomic<bool> entered { false };
    std::thread waiter;
    {
        const AudioThreadGuard::ScopedTry block (guard);
        ASSERT_TRUE (block.isEntered());
        waiter = std::thread ([&]
                              {
            const AudioThreadGuard::Scoped preparing (guard);
            entered = true; });
        // The waiter cannot get in while the block runs.
        for (int i = 0; i < 1000 && ! entered.load(); ++i)
            std::this_thread::yield();
        // The loop gives the waiter up to 1000 yields to get in. Seeing entered still false means
        // the Scoped hold was kept waiting for the whole time.
        EXPECT_FALSE (entered.load());
    }
    // The waiter can finish only after the block's ScopedTry leaves scope at the brace above, so
    // this join would hang if the guard were never released.
    waiter.join();
    EXPECT_TRUE (entered.load());
}
