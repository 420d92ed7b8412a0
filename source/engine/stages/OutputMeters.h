#pragma once

#include "../dsp/LevelDetectors.h"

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

/** Sums of squares of the control tick so far, as the two meters see it. */
struct MeterTick
{
    double squares[2] {};
};

/** One piece of a tick as it leaves the chain: channel 0 on the left, channel 1 on
    the right (channel 0 on both with one output channel). Each peak is stored after
    every sample; the squares wait for the tick's end. */
void followMeters (const juce::AudioBuffer<float>& buffer, int numOutputChannels, MeterSide left, MeterSide right,
                   MeterTick& tick) noexcept;

/** Tick end: each side's RMS over the tick goes into its detector, and the
    detector's level is stored. */
void publishMeterRms (MeterTick& tick, int tickLength, MeterSide left, MeterSide right) noexcept;
} // namespace sorvane
