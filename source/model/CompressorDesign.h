#pragma once

// Free of JUCE and of everything else: the trainer's reference compressor and
// the plug-in's range guard read the same design.

namespace sorvane
{
/** The compressor the drive models stand for: feed-forward, gain from the
    instantaneous peak in dB, smoothed in the gain domain, unity gain below the
    knee and no make-up gain. */
struct CompressorDesign
{
    static constexpr double thresholdDb = -24.0;
    static constexpr double kneeDb = 6.0;
    static constexpr double compressRatio = 4.0;
    static constexpr double limitRatio = 20.0;
    static constexpr double fastAttackSeconds = 0.0005;
    static constexpr double slowAttackSeconds = 0.010;
    static constexpr double releaseSeconds[4] = { 0.060, 0.150, 0.350, 0.800 };
    // Programme-dependent recovery: a fast stage that charges a slow one.
    static constexpr double autoFastReleaseSeconds = 0.050;
    static constexpr double autoSlowAttackSeconds = 0.25;
    static constexpr double autoSlowReleaseSeconds = 1.5;

    /** The top of the levels the models are trained on: peaks of +15 dBFS
        into the model (programme peaks of +3 dBFS with the input trim at
        +12 dB, at Drive 1). */
    static constexpr double trainedPeakDb = 15.0;
};
} // namespace sorvane
