#pragma once

namespace sorvane
{
/** Settings that choose the drive model. */
struct ModelChoice
{
    bool ultra = false;       // ultraButton
    float driveType = 0.0f;   // driveTypeKnob, raw
    bool ratio = false;       // TYPEButton
    bool attack = false;      // ATKButton
};

constexpr int kNoModelSlot = -1;

/** The model slot (0..99) for the settings at the sample rate, or kNoModelSlot. */
int modelSlotFor (const ModelChoice& choice, double sampleRate) noexcept;

/** Length of the crossfade from the previous models' last output. */
constexpr int kCrossfadeLength = 512;

/** The switch countdown set by a selection at a tick start, and by the end of preparation. */
constexpr int kSwitchCountdownStart = 8;
constexpr int kPreparedCountdown = 3;

/** The countdown at which the new models are warmed up and take over. */
constexpr int kSwapCountdown = 6;

/** Gain of a multiplying countdown step (8, 7, 4, 3, 2), and the ramp ends of 5 and 1. */
float switchStepGain (int countdown) noexcept;
} // namespace sorvane
