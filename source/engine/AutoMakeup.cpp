/*
 * Implements the automatic make-up. measure adds up the per-block levels of the received and
 * processed audio. Every 200 blocks it folds the mean difference into levelDifferenceDb by
 * exponential smoothing, and gainDb turns that value into a gain together with the drive.
 */
#include "AutoMakeup.h"

#include "BlockRms.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{
float AutoMakeup::levelDb (float rms) noexcept
{
    // Example: rms 0.1 gives -20 dB. Zero, negative values and anything below 1e-5 give the -100
    // floor.
    return rms > 0.0f ? std::max (20.0f * std::log10 (rms), kFloorDb) : kFloorDb;
}

void AutoMakeup::measure (const juce::AudioBuffer<float>& received, const juce::AudioBuffer<float>& processed,
                          int numChannels, int numSamples, float driveGain) noexcept
{
    const float a = meanChannelRms (received, numChannels, numSamples);
    const float b = meanChannelRms (processed, numChannels, numSamples);

    // The fixed term of the make-up already answers for the drive; counted in the
    // measurement as well, it would be made up three times over.
    const float driveBack = driveGain > 0.0f ? b / driveGain : b;

    inputLevelSumDb += levelDb (a);
    outputLevelSumDb += levelDb (driveBack);

    if (++levelBlockCount >= kBlocksPerMeasurement)
    {
        const float d = inputLevelSumDb / static_cast<float> (kBlocksPerMeasurement)
                        - outputLevelSumDb / static_cast<float> (kBlocksPerMeasurement);
        // Example: with smoothing 0.05, a measured difference of 6 dB moves a stored 0 dB to 0.3
        // dB.
        levelDifferenceDb += makeupSmoothing * (d - levelDifferenceDb);
        inputLevelSumDb = 0.0f;
        outputLevelSumDb = 0.0f;
        levelBlockCount = 0;
    }
}

float AutoMakeup::gainDb (float s, const Settings& settings) noexcept
{
    const float d = settings.drive;

    if (! settings.autoGainOn)
        return std::max (20.0f * std::log10 (d), kFloorDb) - 1.87813f;

    const float offset = settings.highRate ? settings.highRateOffsetDb : 0.0f;

    // Above the knee, the drive is scaled by 0.65 before conversion, and a different constant is
    // taken off.
    if (d > kDriveKnee)
        return 2.0f * s - std::max (20.0f * std::log10 (0.65f * d), kFloorDb) - 2.87813f + offset;

    return 2.0f * s - std::max (20.0f * std::log10 (d), kFloorDb) - 0.65f + offset;
}
} // namespace sorvane
