#pragma once

// Free of JUCE and of everything else: the trainer includes this header too,
// so that the slot it trains and the slot the plug-in picks are one formula.

namespace sorvane
{
/** The sample-rate families the drive models are trained for: exactly
    44.1 kHz, exactly 48 kHz, and a high-rate family (88.2 and 96 kHz). */
enum class RateFamily
{
    rate44k,
    rate48k,
    highRate
};

constexpr int kNumRateFamilies = 3;
constexpr int kNumRecoverySettings = 5; // the drive type knob's positions: four fixed, one programme-dependent

/** One trained model per family, attack (fast, slow), ratio (compress,
    limit) and recovery setting. */
constexpr int kModelsPerFamily = 2 * 2 * kNumRecoverySettings;
constexpr int kNumTrainedModels = kNumRateFamilies * kModelsPerFamily;

/** Model slots per channel; the trained models fill the first ones, the rest stay empty. */
constexpr int kNumModelSlots = 100;

/** The slot of a trained model: family, then attack, ratio and recovery. */
constexpr int modelSlot (RateFamily family, bool fastAttack, bool limit, int recovery) noexcept
{
    return static_cast<int> (family) * kModelsPerFamily + (fastAttack ? 0 : 2 * kNumRecoverySettings)
           + (limit ? kNumRecoverySettings : 0) + recovery;
}

/** The settings a slot of a trained model stands for. */
struct ModelSlotSetting
{
    RateFamily family = RateFamily::rate44k;
    bool fastAttack = true;
    bool limit = false;
    int recovery = 0; // 0..3 fixed release, fast to slow; 4 programme-dependent
};

constexpr ModelSlotSetting modelSlotSetting (int slot) noexcept
{
    const int inFamily = slot % kModelsPerFamily;
    const int inAttack = inFamily % (2 * kNumRecoverySettings);
    return { static_cast<RateFamily> (slot / kModelsPerFamily), inFamily < 2 * kNumRecoverySettings,
             inAttack >= kNumRecoverySettings, inAttack % kNumRecoverySettings };
}

static_assert (modelSlot (RateFamily::highRate, false, true, 4) == kNumTrainedModels - 1, "the slots fill the families in order");

/** Settings that choose the drive model. */
struct ModelChoice
{
    bool ultra = false;     // ultraButton
    float driveType = 0.0f; // driveTypeKnob, raw
    bool ratio = false;     // TYPEButton
    bool attack = false;    // ATKButton
};

constexpr int kNoModelSlot = -1;

/** The model slot (0..99) for the settings at the sample rate, or kNoModelSlot:
    the high-rate family in the high-quality mode and above 48 kHz, no model
    for other rates below it. A drive type beyond the trained ones still gives
    a slot while it stays inside the arrays. */
int modelSlotFor (const ModelChoice& choice, double sampleRate) noexcept;
} // namespace sorvane
