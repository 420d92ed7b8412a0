#pragma once

#include "dsp/LatencyDelay.h"
#include "dsp/LevelDetectors.h"
#include "stages/CompressorStage.h"
#include "stages/Equaliser.h"
#include "stages/ModelSwitch.h"
#include "stages/OutputMeters.h"
#include "stages/OutputStages.h"

#include <array>
#include <atomic>
#include <memory>

namespace sorvane
{
/**
    What each event in the chain's life clears or sets, in one place.

    | event                          | signal states | models               | needle windows, delay | make-up     | meters  |
    |--------------------------------|---------------|----------------------|-----------------------|-------------|---------|
    | a fault at the input starts    | cleared       | in use: settled      | kept                  | signal only | kept    |
    | rest (silence, a restore)      | settled       | all: settled, halted | cleared               | signal only | kept    |
    | a non-number in the output     | cleared       | all: settled         | cleared               | cleared     | cleared |
    | release                        | filters       | in use: settled      | kept                  | kept        | kept    |

    Signal states are what holds the signal itself: the fixed filters, the
    oversamplers and range guards of the compressor stage, the equaliser's and
    the width's filters, and the make-up's own filters. "Settled" is the state
    a model settles into on silence, and for the signal states, cleared with
    the filters after the models set for the models' own output on silence:
    sound after any of these events starts as it would after running on
    silence. Preparation prepares every
    stage afresh (the models settled too) and leaves the chain out of rest.

    At rest the models are not stepped, so silence passes as silence and
    leaves the chain exactly as the rest put it, however long it lasts. The
    chain rests after restSeconds of powered silence at its input, and stops
    resting at the first sample of sound.

    Audio thread only, except prepare and release (under the processor's guard).
*/
class ChainResets
{
public:
    /** The meters' state, which only a non-number in the output clears. */
    struct Meters
    {
        MeterTick& tick;
        std::array<std::unique_ptr<PeakEnvelopeFollower>*, 2> followers;
        std::array<std::atomic<float>*, 4> levels;
    };

    struct Chain
    {
        CompressorStage& compressor;
        Equaliser& equaliser;
        ModelSwitch& models;
        OutputStages& output;
        LatencyDelay& delay;
        Meters meters;
    };

    static constexpr double restSeconds = 0.5;

    explicit ChainResets (Chain chainToReset) noexcept : chain (chainToReset) {}

    /** Silence counted in ticks of this length; not at rest. */
    void prepare (double sampleRate, int tickLength) noexcept;

    void faultStarts() noexcept;
    void nonNumberInOutput() noexcept;
    void release() noexcept;

    void enterRest() noexcept;
    void leaveRest() noexcept;
    bool isAtRest() const noexcept { return atRest; }

    /** A piece of a tick reached the chain: whether any of it was sound. */
    void noteInput (bool heardSound) noexcept { tickHeardInput = tickHeardInput || heardSound; }

    /** Tick end of a powered tick: the chain rests after enough silent ones,
        once no model switch is running. */
    void endTick (bool switchRunning) noexcept;

private:
    void clearSignalStates() noexcept;
    void clearChainStates() noexcept;

    Chain chain;
    bool atRest = false;
    int silentTicks = 0;    // powered ticks in a row whose input was silent
    int restAfterTicks = 1; // silent ticks that put the chain at rest
    bool tickHeardInput = false;
};
} // namespace sorvane
