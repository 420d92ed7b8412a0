#pragma once

#include "LevelDetectors.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace sorvane
{
/** One meter side: its detectors and the values the editor polls. */
struct MeterSide
{
    RMSLevelDetector& rmsDetector;
    PeakEnvelopeFollower& peakFollower;
    std::atomic<float>& rms;
    std::atomic<float>& peak;
};

/** Meters from the buffer as it leaves the block: channel 0 on the left, channel 1
    on the right (channel 0 on both with one output channel). Each RMS is stored once
    per block, each peak after every sample. */
void updateMeters (const juce::AudioBuffer<float>& buffer, int numOutputChannels, MeterSide left, MeterSide right) noexcept;
} // namespace sorvane
