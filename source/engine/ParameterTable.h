#pragma once

#include <array>
#include <cstddef>

namespace sorvane
{
/** Position of each parameter in the host's order. */
enum class Param : int
{
    intrimKnob, outtrimKnob, drymixKnob, driveKnob, outPKnob, driveTypeKnob,
    lpKnob, hpKnob, LFFreqKnob, HFFreqKnob, LFKnob, HFKnob, LMKnob, HMKnob,
    LMQKnob, HMQKnob, LMFreqKnob, HMFreqKnob, expLKnob, expHKnob,
    ultraButton, powerButton, DriveButton, LPHPButton, HFButton, EXPButton,
    LFButton, HMButton, LMButton, ATKButton, TYPEButton, AGButton, PREPOSTButton
};

constexpr std::size_t kNumParameters = 33;

constexpr std::size_t index (Param p) noexcept { return static_cast<std::size_t> (p); }

struct ParameterSpec
{
    const char* id;
    const char* name;
    bool isBool;
    float start, end, interval;
    float defaultValue; // 0 or 1 for on/off parameters
};

/** The plug-in's parameters, in the order the host sees them. */
constexpr std::array<ParameterSpec, kNumParameters> kParameters { {
    { "intrimKnob",    "Input Adj",           false, -12.0f,   12.0f,    0.1f,    0.0f },
    { "outtrimKnob",   "Output Adj",          false, -12.0f,   12.0f,    0.1f,    0.0f },
    { "drymixKnob",    "Dry Mix",             false, 0.0f,     100.0f,   0.001f,  100.0f },
    { "driveKnob",     "Drive",               false, 0.1496f,  1.0f,     0.0001f, 0.1496f },
    { "outPKnob",      "Output",              false, 0.0f,     2.0f,     0.0001f, 1.0f },
    { "driveTypeKnob", "Drive Type",          false, 0.0f,     4.0f,     1.0f,    2.0f },
    { "lpKnob",        "Low Pass",            false, 8000.0f,  20000.0f, 0.1f,    20000.0f },
    { "hpKnob",        "High Pass Filter",    false, 20.0f,    110.0f,   0.1f,    20.0f },
    { "LFFreqKnob",    "Low Shelf Freq",      false, 0.0f,     2.0f,     1.0f,    1.0f },
    { "HFFreqKnob",    "High Shelf Freq",     false, 0.0f,     2.0f,     1.0f,    2.0f },
    { "LFKnob",        "Low Shelf Filter",    false, -16.0f,   16.0f,    0.001f,  0.0f },
    { "HFKnob",        "High Shelf Filter",   false, -16.0f,   16.0f,    0.001f,  0.0f },
    { "LMKnob",        "Low Mids Gain",       false, -10.0f,   10.0f,    0.001f,  0.0f },
    { "HMKnob",        "High Mids Gain",      false, -10.0f,   10.0f,    0.001f,  0.0f },
    { "LMQKnob",       "Low Mids Bandwidth",  false, 0.1f,     1.0f,     0.001f,  0.55f },
    { "HMQKnob",       "High Mids Bandwidth", false, 0.1f,     1.0f,     0.001f,  0.1f },
    { "LMFreqKnob",    "Low Mids Freq",       false, 0.0f,     6.0f,     1.0f,    1.0f },
    { "HMFreqKnob",    "High Mids Freq",      false, 0.0f,     6.0f,     1.0f,    2.0f },
    { "expLKnob",      "LowBand Expander",    false, 0.0f,     1.0f,     0.0001f, 0.5f },
    { "expHKnob",      "HighBand Expander",   false, 0.0f,     1.0f,     0.0001f, 0.5f },
    { "ultraButton",   "Ultra Mode",          true,  0.0f,     1.0f,     1.0f,    0.0f },
    { "powerButton",   "Power Switch",        true,  0.0f,     1.0f,     1.0f,    1.0f },
    { "DriveButton",   "Drive On/Off",        true,  0.0f,     1.0f,     1.0f,    1.0f },
    { "LPHPButton",    "LP/HP OnOff",         true,  0.0f,     1.0f,     1.0f,    0.0f },
    { "HFButton",      "HF Switch",           true,  0.0f,     1.0f,     1.0f,    1.0f },
    { "EXPButton",     "Stereo Exp On/Off",   true,  0.0f,     1.0f,     1.0f,    0.0f },
    { "LFButton",      "LF Switch",           true,  0.0f,     1.0f,     1.0f,    1.0f },
    { "HMButton",      "HM Switch",           true,  0.0f,     1.0f,     1.0f,    1.0f },
    { "LMButton",      "LM Switch",           true,  0.0f,     1.0f,     1.0f,    1.0f },
    { "ATKButton",     "Attack",              true,  0.0f,     1.0f,     1.0f,    1.0f },
    { "TYPEButton",    "RATIO",               true,  0.0f,     1.0f,     1.0f,    0.0f },
    { "AGButton",      "AUTOGAIN",            true,  0.0f,     1.0f,     1.0f,    1.0f },
    { "PREPOSTButton", "EQ pre post",         true,  0.0f,     1.0f,     1.0f,    1.0f },
} };

constexpr const ParameterSpec& spec (Param p) noexcept { return kParameters[index (p)]; }

} // namespace sorvane
