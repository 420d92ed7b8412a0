#pragma once

#include <juce_core/juce_core.h>

#include <ctime>
#include <functional>

namespace sorvane::test
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
/** Sanitized builds run several times slower; time limits stretch by this much. */
constexpr double kTimeLimitScale = 4.0;
#else
constexpr double kTimeLimitScale = 1.0;
#endif

/** Milliseconds that f takes once, by the wall clock. */
inline double millisecondsFor (const std::function<void()>& f)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    f();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** Milliseconds of processor time (user and system) that f takes on this
    thread: unlike the wall clock, it does not grow when other work loads the
    machine, so a limit on it holds on a busy build machine too. */
inline double cpuMillisecondsFor (const std::function<void()>& f)
{
    const auto now = []
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    };

    const auto start = now();
    f();
    return now() - start;
}
} // namespace sorvane::test
