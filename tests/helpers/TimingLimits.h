#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace sorvane::test
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
/** Sanitized builds run several times slower; time limits stretch by this much. */
constexpr double kTimeLimitScale = 4.0;
#else
constexpr double kTimeLimitScale = 1.0;
#endif

/** Milliseconds that f takes once. */
inline double millisecondsFor (const std::function<void()>& f)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    f();
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace sorvane::test
