#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace sorvane
{
/**
    Automatic make-up: a fixed function of the drive, corrected by how much
    quieter the processed path is than the block as received, measured over
    200 blocks and smoothed.
*/
class AutoMakeup
{
public:
    static constexpr int kBlocksPerMeasurement = 200;
    static constexpr float kFloorDb = -100.0f;
    static constexpr float kDriveKnee = 0.5782f;

    /** The level in dB of an RMS value, -100 for silence. */
    static float levelDb (float rms) noexcept;

    /** One block: received and processed hold the same numChannels x numSamples.
        driveGain is the linear drive applied before the model (1 with the drive off);
        its attenuation is added back to the processed level, so that the difference
        holds only what the model and the equaliser changed. */
    void measure (const juce::AudioBuffer<float>& received, const juce::AudioBuffer<float>& processed,
                  int numChannels, int numSamples, float driveGain) noexcept;

    struct Settings
    {
        float drive = 0.1496f; // raw drive value, whatever the drive switch says
        bool autoGainOn = true;
        bool highRate = false;  // high-quality mode on, or a host rate of exactly 96 kHz
        float highRateOffsetDb = 0.0f;
    };

    /** The make-up gain in dB for a smoothed difference S. */
    static float gainDb (float levelDifference, const Settings& settings) noexcept;

    /** The present make-up gain in dB. */
    float currentGainDb (const Settings& settings) const noexcept { return gainDb (levelDifferenceDb, settings); }

    float inputLevelSumDb = 0.0f;
    float outputLevelSumDb = 0.0f;
    int levelBlockCount = 0;
    float makeupSmoothing = 0.05f;
    float levelDifferenceDb = 0.0f;
};
} // namespace sorvane
