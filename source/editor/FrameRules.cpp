/*
 * Turns a value in a range into a film-strip frame index, maps a 0..1 widget value to a frame, and
 * decides when a meter's clip light shows. Bad ranges or non-finite positions fall back to frame
 * 0.
 */
#include "FrameRules.h"

#include "ArtworkCatalogue.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace sorvane::frames
{
namespace
{
std::optional<double> proportion (double value, double minimum, double maximum) noexcept
{
    const double range = maximum - minimum;
    // Written as a negated test so that a NaN range fails too, as do zero and negative ranges.
    if (! (range > 0.0))
        return std::nullopt;

    // p is not clamped here: values outside the range give p below 0 or above 1.
    const double p = (value - minimum) / range;
    if (! std::isfinite (p))
        return std::nullopt;

    return p;
}

int roundedUpIndex (double p, int multiplier) noexcept
{
    // Rounds up, then clamps to 0..multiplier: p = 0.26 with multiplier 10 gives ceil(2.6) = 3.
    const double scaled = std::ceil (p * multiplier);
    return static_cast<int> (std::clamp (scaled, 0.0, static_cast<double> (multiplier)));
}
} // namespace

int plainIndex (double value, double minimum, double maximum, int multiplier) noexcept
{
    const auto p = proportion (value, minimum, maximum);
    return p ? roundedUpIndex (*p, multiplier) : 0;
}

int bipolarIndex (double value, double minimum, double maximum, int multiplier) noexcept
{
    const auto p = proportion (value, minimum, maximum);
    if (! p)
        return 0;

    const int half = multiplier / 2;
    const int i = roundedUpIndex (*p, multiplier);
    // With multiplier 10 the half is 5, so p = 0.26 (i = 3) gives 2, p = 0.5 (i = 5) gives 0, and
    // p = 0.51 (i = 6) gives 6.
    return i <= half ? half - i : i;
}

int widgetFrame (float value, std::size_t numFrames) noexcept
{
    if (numFrames == 0)
        return 0;

    // Every comparison with NaN is false, so NaN ends up as 0.
    const float v = value > 0.0f ? std::min (value, 1.0f) : 0.0f;
    // With 64 frames, 0.5 gives frame 32, and 1.0 gives 64, which the next line cuts to 63.
    const auto frame = static_cast<std::size_t> (v * static_cast<float> (numFrames));
    return static_cast<int> (std::min ({ frame, numFrames - 1, static_cast<std::size_t> (artwork::maxWidgetFrame) }));
}

bool peakLightsClip (float peak) noexcept
{
    // The comparison is done in double against the catalogue threshold.
    return static_cast<double> (peak) > artwork::clipPeakThreshold;
}

bool rmsLightsClip (float rms) noexcept
{
    return rms > 1.0f;
}
} // namespace sorvane::frames
