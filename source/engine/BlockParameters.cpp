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
    auto isOn = [&value] (Param p) { return value (p) != 0.0f; };

    BlockParameters b {};
    b.intrimKnob = value (Param::intrimKnob);
    b.outtrimKnob = value (Param::outtrimKnob);
    b.drymixKnob = value (Param::drymixKnob);
    b.driveKnob = value (Param::driveKnob);
    b.outPKnob = value (Param::outPKnob);
    b.driveTypeKnob = value (Param::driveTypeKnob);
    b.lpKnob = value (Param::lpKnob);
    b.hpKnob = value (Param::hpKnob);
    b.LFFreqKnob = value (Param::LFFreqKnob);
    b.HFFreqKnob = value (Param::HFFreqKnob);
    b.LFKnob = value (Param::LFKnob);
    b.HFKnob = value (Param::HFKnob);
    b.LMKnob = value (Param::LMKnob);
    b.HMKnob = value (Param::HMKnob);
    b.LMFreqKnob = value (Param::LMFreqKnob);
    b.HMFreqKnob = value (Param::HMFreqKnob);
    b.expLKnob = value (Param::expLKnob);
    b.expHKnob = value (Param::expHKnob);

    b.ultraButton = isOn (Param::ultraButton);
    b.powerButton = isOn (Param::powerButton);
    b.DriveButton = isOn (Param::DriveButton);
    b.LPHPButton = isOn (Param::LPHPButton);
    b.HFButton = isOn (Param::HFButton);
    b.EXPButton = isOn (Param::EXPButton);
    b.LFButton = isOn (Param::LFButton);
    b.HMButton = isOn (Param::HMButton);
    b.LMButton = isOn (Param::LMButton);
    b.ATKButton = isOn (Param::ATKButton);
    b.TYPEButton = isOn (Param::TYPEButton);
    b.AGButton = isOn (Param::AGButton);
    b.PREPOSTButton = isOn (Param::PREPOSTButton);

    b.lfGain = std::pow (10.0f, b.LFKnob / 20.0f);
    b.hfGain = std::pow (10.0f, b.HFKnob / 20.0f);
    b.lmGain = std::pow (10.0f, b.LMKnob / 20.0f);
    b.hmGain = std::pow (10.0f, b.HMKnob / 20.0f);
    return b;
}
} // namespace sorvane
