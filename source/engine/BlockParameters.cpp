#include "BlockParameters.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{
BlockParameters readBlockParameters (const RawParameters& raw) noexcept
{
    // Whatever a restored state or a host left in the tree, the chain sees a
    // finite value inside the parameter's range: a NaN drive or gain would
    // otherwise reach every filter, ramp and model state behind it.
    auto value = [&raw] (Param p)
    {
        const auto& s = spec (p);
        const float v = raw[index (p)]->load (std::memory_order_relaxed);
        return std::isfinite (v) ? std::clamp (v, s.start, s.end) : s.defaultValue;
    };

    BlockParameters b {};
#define SORVANE_READ_KNOB(id, ...) b.id = value (Param::id);
#define SORVANE_READ_SWITCH(id, ...) b.id = value (Param::id) != 0.0f;
#define SORVANE_SKIP(...)
    SORVANE_PARAMETERS (SORVANE_READ_KNOB, SORVANE_SKIP, SORVANE_READ_SWITCH)
#undef SORVANE_READ_KNOB
#undef SORVANE_READ_SWITCH
#undef SORVANE_SKIP

    b.lfGain = std::pow (10.0f, b.LFKnob / 20.0f);
    b.hfGain = std::pow (10.0f, b.HFKnob / 20.0f);
    b.lmGain = std::pow (10.0f, b.LMKnob / 20.0f);
    b.hmGain = std::pow (10.0f, b.HMKnob / 20.0f);
    return b;
}
} // namespace sorvane
