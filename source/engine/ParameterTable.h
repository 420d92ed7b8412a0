#pragma once

#include <array>
#include <cstddef>

/**
    The plug-in's parameters, in the order the host sees them: the one list
    that the enum, the table, the tick's snapshot (BlockParameters) and the
    editor's rows are made from. A parameter is added here and nowhere else;
    append it, as hosts keep automation by position.

    KNOB (id, name, start, end, interval, default): a float parameter the chain reads.
    UNREAD_KNOB (same columns): stored, saved and automatable, never read by the chain.
    SWITCH (id, name, default): an on/off parameter, on when its value is not 0.

    The id is the enum name, the parameter ID and its unit label alike.
*/
// clang-format off
#define SORVANE_PARAMETERS(KNOB, UNREAD_KNOB, SWITCH)                                  \
    KNOB        (intrimKnob,    "Input Adj",           -12.0f,  12.0f,    0.1f,    0.0f)     \
    KNOB        (outtrimKnob,   "Output Adj",          -12.0f,  12.0f,    0.1f,    0.0f)     \
    KNOB        (drymixKnob,    "Dry Mix",             0.0f,    100.0f,   0.001f,  100.0f)   \
    KNOB        (driveKnob,     "Drive",               0.1496f, 1.0f,     0.0001f, 0.1496f)  \
    KNOB        (outPKnob,      "Output",              0.0f,    2.0f,     0.0001f, 1.0f)     \
    KNOB        (driveTypeKnob, "Drive Type",          0.0f,    4.0f,     1.0f,    2.0f)     \
    KNOB        (lpKnob,        "Low Pass",            8000.0f, 20000.0f, 0.1f,    20000.0f) \
    KNOB        (hpKnob,        "High Pass Filter",    20.0f,   110.0f,   0.1f,    20.0f)    \
    KNOB        (LFFreqKnob,    "Low Shelf Freq",      0.0f,    2.0f,     1.0f,    1.0f)     \
    KNOB        (HFFreqKnob,    "High Shelf Freq",     0.0f,    2.0f,     1.0f,    2.0f)     \
    KNOB        (LFKnob,        "Low Shelf Filter",    -16.0f,  16.0f,    0.001f,  0.0f)     \
    KNOB        (HFKnob,        "High Shelf Filter",   -16.0f,  16.0f,    0.001f,  0.0f)     \
    KNOB        (LMKnob,        "Low Mids Gain",       -10.0f,  10.0f,    0.001f,  0.0f)     \
    KNOB        (HMKnob,        "High Mids Gain",      -10.0f,  10.0f,    0.001f,  0.0f)     \
    UNREAD_KNOB (LMQKnob,       "Low Mids Bandwidth",  0.1f,    1.0f,     0.001f,  0.55f)    \
    UNREAD_KNOB (HMQKnob,       "High Mids Bandwidth", 0.1f,    1.0f,     0.001f,  0.1f)     \
    KNOB        (LMFreqKnob,    "Low Mids Freq",       0.0f,    6.0f,     1.0f,    1.0f)     \
    KNOB        (HMFreqKnob,    "High Mids Freq",      0.0f,    6.0f,     1.0f,    2.0f)     \
    KNOB        (expLKnob,      "LowBand Expander",    0.0f,    1.0f,     0.0001f, 0.5f)     \
    KNOB        (expHKnob,      "HighBand Expander",   0.0f,    1.0f,     0.0001f, 0.5f)     \
    SWITCH      (ultraButton,   "Ultra Mode",          false)                                 \
    SWITCH      (powerButton,   "Power Switch",        true)                                  \
    SWITCH      (DriveButton,   "Drive On/Off",        true)                                  \
    SWITCH      (LPHPButton,    "LP/HP OnOff",         false)                                 \
    SWITCH      (HFButton,      "HF Switch",           true)                                  \
    SWITCH      (EXPButton,     "Stereo Exp On/Off",   false)                                 \
    SWITCH      (LFButton,      "LF Switch",           true)                                  \
    SWITCH      (HMButton,      "HM Switch",           true)                                  \
    SWITCH      (LMButton,      "LM Switch",           true)                                  \
    SWITCH      (ATKButton,     "Attack",              true)                                  \
    SWITCH      (TYPEButton,    "RATIO",               false)                                 \
    SWITCH      (AGButton,      "AUTOGAIN",            true)                                  \
    SWITCH      (PREPOSTButton, "EQ pre post",         true)
// clang-format on

namespace sorvane
{
#define SORVANE_PARAMETER_ENUM(id, ...) id,
/** Position of each parameter in the host's order. */
enum class Param : int
{
    SORVANE_PARAMETERS (SORVANE_PARAMETER_ENUM, SORVANE_PARAMETER_ENUM, SORVANE_PARAMETER_ENUM)
};
#undef SORVANE_PARAMETER_ENUM

constexpr std::size_t index (Param p) noexcept
{
    return static_cast<std::size_t> (p);
}

struct ParameterSpec
{
    const char* id;
    const char* name;
    bool isBool;
    float start, end, interval;
    float defaultValue; // 0 or 1 for on/off parameters
};

#define SORVANE_KNOB_SPEC(id, name, start, end, interval, def) ParameterSpec { #id, name, false, start, end, interval, def },
#define SORVANE_SWITCH_SPEC(id, name, def) ParameterSpec { #id, name, true, 0.0f, 1.0f, 1.0f, (def) ? 1.0f : 0.0f },
/** The plug-in's parameters, in the order the host sees them. */
inline constexpr std::array kParameters {
    SORVANE_PARAMETERS (SORVANE_KNOB_SPEC, SORVANE_KNOB_SPEC, SORVANE_SWITCH_SPEC)
};
#undef SORVANE_KNOB_SPEC
#undef SORVANE_SWITCH_SPEC

constexpr std::size_t kNumParameters = kParameters.size();

constexpr const ParameterSpec& spec (Param p) noexcept { return kParameters[index (p)]; }

/** How many parameters are on/off switches, or knobs (float parameters). */
constexpr std::size_t countParameters (bool switches) noexcept
{
    std::size_t n = 0;
    for (const auto& p : kParameters)
        n += p.isBool == switches ? 1 : 0;
    return n;
}

constexpr std::size_t kNumKnobParameters = countParameters (false);
constexpr std::size_t kNumSwitchParameters = countParameters (true);

} // namespace sorvane
