#pragma once

#include <atomic>
#include <thread>

namespace sorvane
{
/**
    Keeps preparation, release and state restores apart from a running block
    without ever making the audio thread wait: the block only tries to enter
    (and passes its input through when it cannot); the other roads spin until
    the block in flight has finished.
*/
class AudioThreadGuard
{
public:
    /** Fails while another thread holds the guard or waits for it, so a host
        that calls blocks back to back cannot starve a preparation. */
    bool tryEnter() noexcept
    {
        if (waiting.load (std::memory_order_relaxed) > 0)
            return false;
        return ! busy.exchange (true, std::memory_order_acquire);
    }

    void enter() noexcept
    {
        waiting.fetch_add (1, std::memory_order_relaxed);
        while (busy.exchange (true, std::memory_order_acquire))
            while (busy.load (std::memory_order_relaxed))
                std::this_thread::yield();
        waiting.fetch_sub (1, std::memory_order_relaxed);
    }

    void exit() noexcept { busy.store (false, std::memory_order_release); }

    /** Audio thread: enters only when free. */
    class ScopedTry
    {
    public:
        explicit ScopedTry (AudioThreadGuard& g) noexcept : guard (g), entered (g.tryEnter()) {}
        ~ScopedTry()
        {
            if (entered)
                guard.exit();
        }
        bool isEntered() const noexcept { return entered; }
        ScopedTry (const ScopedTry&) = delete;
        ScopedTry& operator= (const ScopedTry&) = delete;

    private:
        AudioThreadGuard& guard;
        const bool entered;
    };

    /** Any other thread: waits for the block in flight. Not re-entrant. */
    class Scoped
    {
    public:
        explicit Scoped (AudioThreadGuard& g) noexcept : guard (g) { guard.enter(); }
        ~Scoped() { guard.exit(); }
        Scoped (const Scoped&) = delete;
        Scoped& operator= (const Scoped&) = delete;

    private:
        AudioThreadGuard& guard;
    };

private:
    std::atomic<bool> busy { false };
    std::atomic<int> waiting { 0 };
};
} // namespace sorvane
