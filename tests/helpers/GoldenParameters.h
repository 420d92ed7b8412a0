/*
 * A fixed table of the host-visible parameters, one row per parameter in host order, with the
 * expected ID, display name, kind, range, step and default, kept apart from the plug-in's own
 * parameter table so that tests compare the two. kNumGoldenParameters gives its length for loops
 * and size checks.
 */
#pragma once

#include <cstddef>

namespace sorvane::test
{
/** A parameter as the host must see it. */
struct GoldenParameter
{
    // The parameter ID the processor's parameter must carry.
    const char* id;
    // The display name the host must show for it.
    const char* name;
    // Marks the switches. Every row marked true spans 0 to 1 with step 1, so its default is either
    // 0 or 1.
    bool isBool;
    // Range, step and default value. For example, driveTypeKnob runs from 0 to 4 in steps of 1,
    // which allows five choices, and its default is 2.
    float start, end, interval, def;
};

/** The 33 parameters in the host's order, written out once for every test,
    independently of the plug-in's own table. */
inline constexpr GoldenParameter kGoldenParameters[] = {
    { "intrimKnob", "Input Adj", false, -12, 12, 0.1f, 0 },
    { "outtrimKnob", "Output Adj", false, -12, 12, 0.1f, 0 },
    { "drymixKnob", "Dry Mix", false, 0, 100, 0.001f, 100 },
    { "driveKnob", "Drive", false, 0.1496f, 1, 0.0001f, 0.1496f },
    { "outPKnob", "Output", false, 0, 2, 0.0001f, 1 },
    { "driveTypeKnob", "Drive Type", false, 0, 4, 1, 2 },
    { "lpKnob", "Low Pass", false, 8000, 20000, 0.1f, 20000 },
    { "hpKnob", "High Pass Filter", false, 20, 110, 0.1f, 20 },
    { "LFFreqKnob", "Low Shelf Freq", false, 0, 2, 1, 1 },
    { "HFFreqKnob", "High Shelf Freq", false, 0, 2, 1, 2 },
    { "LFKnob", "Low Shelf Filter", false, -16, 16, 0.001f, 0 },
    { "HFKnob", "High Shelf Filter", false, -16, 16, 0.001f, 0 },
    { "LMKnob", "Low Mids Gain", false, -10, 10, 0.001f, 0 },
    { "HMKnob", "High Mids Gain", false, -10, 10, 0.001f, 0 },
    { "LMQKnob", "Low Mids Bandwidth", false, 0.1f, 1, 0.001f, 0.55f },
    { "HMQKnob", "High Mids Bandwidth", false, 0.1f, 1, 0.001f, 0.1f },
    { "LMFreqKnob", "Low Mids Freq", false, 0, 6, 1, 1 },
    { "HMFreqKnob", "High Mids Freq", false, 0, 6, 1, 2 },
    { "expLKnob", "LowBand Expander", false, 0, 1, 0.0001f, 0.5f },
    { "expHKnob", "HighBand Expander", false, 0, 1, 0.0001f, 0.5f },
    { "ultraButton", "Ultra Mode", true, 0, 1, 1, 0 },
    { "powerButton", "Power Switch", true, 0, 1, 1, 1 },
    { "DriveButton", "Drive On/Off", true, 0, 1, 1, 1 },
    { "LPHPButton", "LP/HP OnOff", true, 0, 1, 1, 0 },
    { "HFButton", "HF Switch", true, 0, 1, 1, 1 },
    { "EXPButton", "Stereo Exp On/Off", true, 0, 1, 1, 0 },
    { "LFButton", "LF Switch", true, 0, 1, 1, 1 },
    { "HMButton", "HM Switch", true, 0, 1, 1, 1 },
    { "LMButton", "LM Switch", true, 0, 1, 1, 1 },
    { "ATKButton", "Attack", true, 0, 1, 1, 1 },
    { "TYPEButton", "RATIO", true, 0, 1, 1, 0 },
    { "AGButton", "AUTOGAIN", true, 0, 1, 1, 1 },
    { "PREPOSTButton", "EQ pre post", true, 0, 1, 1, 1 },
};

// Derived from the initialiser rather than written as a literal, so it stays 33 only while the
// table has 33 rows.
constexpr std::size_t kNumGoldenParameters = sizeof (kGoldenParameters) / sizeof (kGoldenParameters[0]);
} // namespace sorvane::test
