#pragma once

#include <cstddef>

/*  How the film-strip looks and widgets pick a frame. Inputs that have no
    sensible frame (an empty range, a non-finite value) give frame 0 instead
    of an undefined float-to-int conversion.
*/
namespace sorvane::frames
{
/** ceil(p x multiplier) limited to 0..multiplier, p the value's place in the range. */
int plainIndex (double value, double minimum, double maximum, int multiplier) noexcept;

/** Two half strips: the lower half of the range counts down from multiplier / 2
    to 0, the upper half continues from multiplier / 2 + 1 up to multiplier. */
int bipolarIndex (double value, double minimum, double maximum, int multiplier) noexcept;

/** The frame of a widget strip for a value meant to lie in 0..1 (NaN counts as 0),
    never above the last frame nor above artwork::maxWidgetFrame. */
int widgetFrame (float value, std::size_t numFrames) noexcept;

/** A meter's clip light shows when either of these holds for its channel. */
bool peakLightsClip (float peak) noexcept;
bool rmsLightsClip (float rms) noexcept;
} // namespace sorvane::frames
