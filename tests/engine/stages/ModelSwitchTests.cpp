#include "engine/ControlTick.h"
#include "engine/stages/ModelSwitch.h"
#include "helpers/ChainFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sorvane::test;
using sorvane::ModelChoice;
using sorvane::ModelSwitch;

namespace
{
const ModelChoice kDefaults { false, 2.0f, false, true }; // slot 22 at 48 kHz

/** The switch on its own, with small fixture models in every loaded slot. */
struct SwitchRig
{
    std::unique_ptr<ModelSwitch::ModelArray> left = std::make_unique<ModelSwitch::ModelArray>();
    std::unique_ptr<ModelSwitch::ModelArray> right = std::make_unique<ModelSwitch::ModelArray>();
    ModelSwitch sw { *left, *right };
    int tickLength;

    explicit SwitchRig (double rate, ModelChoice choice = kDefaults) : tickLength (sorvane::controlTickLength (rate))
    {
        for (int slot = 0; slot < sorvane::kNumTrainedModels; ++slot)
        {
            const auto doc = ReferenceLstm (1, 11u + (unsigned) slot).toJson();
            (*left)[(size_t) slot].load_json (doc);
            (*right)[(size_t) slot].load_json (doc);
        }
        sw.prepare (rate, tickLength, 2, choice);
        sw.startPreparedFadeIn();
    }

    /** One powered tick of ones, cut into pieces of the given lengths (the last
        one repeated to the tick's end); returns channel 0 of the tick. */
    std::vector<float> runTick (const ModelChoice& choice, std::initializer_list<int> pieces = { 1 << 30 })
    {
        sw.beginTick (choice, 0.3f);
        std::vector<float> out;
        auto length = pieces.begin();
        for (int position = 0; position < tickLength;)
        {
            const int n = juce::jmin (*length, tickLength - position);
            if (length + 1 != pieces.end())
                ++length;
            juce::AudioBuffer<float> piece (2, n);
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (piece.getWritePointer (c), 1.0f, n);
            sw.process (piece, position);
            out.insert (out.end(), piece.getReadPointer (0), piece.getReadPointer (0) + n);
            EXPECT_EQ (piece.getSample (1, n - 1), piece.getSample (0, n - 1));
            position += n;
        }
        sw.endTick();
        return out;
    }
};

// What the switch step leaves of a tick of ones, sample k of a tick of T, in
// the b-th tick after the change (b = 0 is the tick that sees it).
float expectedGain (int b, int k, int tickLength, int crossfadeTicks)
{
    using sorvane::switchStepGain;
    if (b < crossfadeTicks)
    {
        const int position = b * tickLength + k;
        return position < 512 ? (float) position / 512.0f : 1.0f; // from a silent snapshot
    }
    const float t = (float) tickLength;
    switch (8 - (b - crossfadeTicks))
    {
        case 8: return 0.25f;
        case 7: return switchStepGain (7);
        case 6: return 0.0f;
        case 5: return (float) k * switchStepGain (5) / t;
        case 4: return 0.25f;
        case 3: return 0.5f;
        case 2: return 0.75f;
        case 1: return switchStepGain (1) + (float) k * (1.0f - switchStepGain (1)) / t;
        default: return 1.0f;
    }
}

/** The warm-up as one piece: five passes over a 100 Hz sine at -60 dBFS, halved after each. */
void warmUpAtOnce (RT_LSTM& model, double rate)
{
    std::vector<float> x (128);
    for (int k = 0; k < 128; ++k)
        x[(size_t) k] = (float) (0.001 * std::sin ((double) k * juce::MathConstants<double>::twoPi * 100.0 / rate));
    for (int pass = 0; pass < 5; ++pass)
    {
        model.process (x.data(), x.data(), 128);
        juce::FloatVectorOperations::multiply (x.data(), 0.5f, 128);
    }
}
} // namespace

// The start-up switch (preparation already made the models active), tick by
// tick, whatever pieces the ticks come in.
TEST (ModelSwitch, SequenceTickByTick)
{
    struct Case
    {
        double rate;
        ModelChoice choice;
        int crossfadeTicks;
        int slot;
    };
    const Case cases[] = {
        { 48000, kDefaults, 1, 22 },
        { 32000, { true, 2.0f, false, true }, 2, 42 }, // 256-sample ticks: the crossfade spans two
        { 96000, kDefaults, 1, 42 },                   // 1024-sample ticks: it covers half of one
    };
    for (const auto& c : cases)
        for (const auto pieces : { std::initializer_list<int> { 1 << 30 }, std::initializer_list<int> { 1, 100, 37, 64 } })
        {
            SCOPED_TRACE (juce::String (c.rate) + " Hz, pieces from " + juce::String (*pieces.begin()));
            SwitchRig rig (c.rate, c.choice);
            auto& sw = rig.sw;
            ASSERT_EQ (sw.activeModel (0), &(*rig.left)[(size_t) c.slot]) << "preparation selects at once";
            ASSERT_EQ (sw.getCountdown(), 3);
            ASSERT_TRUE (sw.isReselectPending()) << "the first powered tick runs the slot rule";

            const int swapTick = c.crossfadeTicks + 2;
            for (int b = 0; b < c.crossfadeTicks + 10; ++b)
            {
                SCOPED_TRACE ("tick " + juce::String (b));
                const auto out = rig.runTick (c.choice, pieces);
                for (int k : { 0, 1, rig.tickLength / 3, rig.tickLength / 2, rig.tickLength - 1 })
                    ASSERT_NEAR (out[(size_t) k], expectedGain (b, k, rig.tickLength, c.crossfadeTicks), 1e-6f) << "sample " << k;

                // The 5 Hz high-pass belongs to the first tick of the new models only.
                EXPECT_EQ (sw.isFirstTickOfNewModels(), b == swapTick);
            }
            EXPECT_FALSE (sw.isRunning());
            EXPECT_EQ (sw.activeModel (1), &(*rig.right)[(size_t) c.slot]);
            // The swap tick's input (ones) is the snapshot a later crossfade starts from.
            EXPECT_EQ (sw.getSnapshot().getSample (0, rig.tickLength - 1), 1.0f);
            EXPECT_EQ (sw.getSnapshot().getSample (1, 0), 1.0f);
        }
}

// The warm-up runs in small steps over the three ticks before the swap, on a
// state kept aside: the new models end exactly where a warm-up in one piece
// would leave them, however the ticks are cut, also when the "new" models are
// the ones running.
TEST (ModelSwitch, SpreadWarmupEndsWhereAWarmupInOnePieceWould)
{
    struct Case
    {
        double rate;
        ModelChoice target;
    };
    const Case cases[] = {
        { 48000, { false, 2.0f, true, true } }, // slot 22 to slot 27
        { 96000, { true, 2.0f, false, true } }, // slot 42 to itself: the high-quality mode changes nothing at 96 kHz
    };
    for (const auto& c : cases)
        for (const auto pieces : { std::initializer_list<int> { 1 << 30 }, std::initializer_list<int> { 1 }, std::initializer_list<int> { 64 },
                                   std::initializer_list<int> { 5, 200, 3 } })
        {
            SCOPED_TRACE (juce::String (c.rate) + " Hz, pieces from " + juce::String (*pieces.begin()));
            SwitchRig rig (c.rate);
            const int slot = sorvane::modelSlotFor (c.target, c.rate);
            for (int b = 0; b < 14; ++b)
                rig.runTick (kDefaults); // past the start-up switch
            ASSERT_FALSE (rig.sw.isRunning());

            auto reference = std::make_unique<RT_LSTM> ((*rig.left)[(size_t) slot]);
            warmUpAtOnce (*reference, c.rate);

            const auto liveBefore = (*rig.left)[(size_t) slot].model1.hidden;
            for (int b = 0; b < 4; ++b) // crossfade, countdown 8, 7 and 6 (the swap)
            {
                rig.runTick (c.target, pieces);
                ASSERT_TRUE (rig.sw.isRunning());
                if (b < 3)
                {
                    EXPECT_EQ ((*rig.left)[(size_t) slot].model1.hidden, liveBefore) << "the warm-up never touches a live state";
                }
            }
            EXPECT_EQ (rig.sw.activeModel (0), &(*rig.left)[(size_t) slot]);
            EXPECT_EQ ((*rig.left)[(size_t) slot].model1.hidden, reference->model1.hidden) << "slot " << slot;
            EXPECT_EQ ((*rig.left)[(size_t) slot].model1.cell, reference->model1.cell) << "slot " << slot;
        }
}

TEST (ModelSwitch, NoCrossfadeWithoutActiveModels)
{
    // 32 kHz has no model until the high-quality mode selects one.
    SwitchRig rig (32000);
    auto& sw = rig.sw;
    EXPECT_EQ (sw.activeModel (0), nullptr);

    rig.runTick (kDefaults);
    EXPECT_FALSE (sw.hasSelected());
    EXPECT_FALSE (sw.isReselectPending());
    EXPECT_EQ (sw.getCountdown(), 2) << "only the preparation's countdown ran";

    const ModelChoice ultra { true, 2.0f, false, true };
    const auto out = rig.runTick (ultra);
    EXPECT_TRUE (sw.hasSelected());
    EXPECT_FALSE (sw.isCrossfading());
    EXPECT_EQ (sw.selectedModel (0), &(*rig.left)[42]);
    EXPECT_NEAR (out[7], 0.25f, 1e-6f) << "countdown 8 in the first tick";
    EXPECT_EQ (sw.getCountdown(), 7);
}

TEST (ModelSwitch, RepeatedPreparationFadesInOverThreeTicks)
{
    SwitchRig rig (44100);
    for (int b = 0; b < 14; ++b)
        rig.runTick (kDefaults);
    rig.sw.prepare (44100, rig.tickLength, 2, kDefaults);
    rig.sw.startPreparedFadeIn();

    using sorvane::switchStepGain;
    const float expected[3][2] = { { 0.5f, 0.5f }, { 0.75f, 0.75f }, { switchStepGain (1), switchStepGain (1) + 511.0f * (1.0f - switchStepGain (1)) / 512.0f } };
    for (const auto& e : expected)
    {
        const auto out = rig.runTick (kDefaults);
        EXPECT_NEAR (out[0], e[0], 1e-6f);
        EXPECT_NEAR (out[511], e[1], 1e-6f);
    }
    EXPECT_EQ (rig.runTick (kDefaults)[100], 1.0f);
}

TEST (ModelSwitch, OnlyTheFourModelSettingsStartASwitch)
{
    struct Case
    {
        const char* id;
        float value;
        bool switches;
    };
    const Case cases[] = {
        { "ATKButton", 0.0f, true },
        { "TYPEButton", 1.0f, true },
        { "driveTypeKnob", 3.0f, true },
        { "ultraButton", 1.0f, true },
        { "driveKnob", 0.8f, false },
        { "outPKnob", 0.3f, false },
        { "intrimKnob", 6.0f, false },
        { "PREPOSTButton", 0.0f, false },
    };

    for (const auto& c : cases)
    {
        auto p = preparedProcessor (44100, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < 16; ++b)
            p->processBlock (buffer, midi); // the start-up switch runs out
        ASSERT_FALSE (p->modelSwitch.isRunning());

        setValue (*p, c.id, c.value);
        p->processBlock (buffer, midi);
        EXPECT_EQ (p->modelSwitch.isRunning(), c.switches) << c.id;
    }
}

TEST (ModelSwitch, PowerOffPausesTheSequence)
{
    auto p = preparedProcessor (48000, 512);
    isolateProcessedPath (*p);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    p->processBlock (buffer, midi); // crossfade tick of the start-up switch
    p->processBlock (buffer, midi); // countdown 8
    ASSERT_EQ (p->modelSwitch.getCountdown(), 7);

    setValue (*p, "powerButton", 0.0f);
    setValue (*p, "ATKButton", 0.0f); // seen only once the power is back
    for (int b = 0; b < 5; ++b)
        p->processBlock (buffer, midi);
    EXPECT_EQ (p->modelSwitch.getCountdown(), 7);
    EXPECT_FALSE (p->modelSwitch.isCrossfading());

    setValue (*p, "powerButton", 1.0f);
    p->processBlock (buffer, midi);
    // The new setting restarts the switch; its 512-sample crossfade took this whole tick.
    EXPECT_FALSE (p->modelSwitch.isCrossfading());
    EXPECT_EQ (p->modelSwitch.getCountdown(), 8);
    EXPECT_EQ (p->modelSwitch.selectedModel (0), &p->modelsLeft[32]);
}

TEST (ModelSwitch, SwapTickIsSilentAndTheNewModelsRunAfterIt)
{
    auto p = preparedProcessor (44100, 512);
    loadFixtureModels (*p);
    isolateProcessedPath (*p);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> buffer (2, 512);
    for (int b = 0; b < 16; ++b)
    {
        fillWithSignal (buffer, (unsigned) b);
        p->processBlock (buffer, midi);
    }
    ASSERT_EQ (p->modelSwitch.activeModel (0), &p->modelsLeft[2]);

    setValue (*p, "TYPEButton", 1.0f);
    for (int b = 0; b < 4; ++b)
    {
        fillWithSignal (buffer, 40u + (unsigned) b);
        p->processBlock (buffer, midi);
        EXPECT_EQ (p->modelSwitch.activeModel (0), b < 3 ? &p->modelsLeft[2] : &p->modelsLeft[7]) << b;
    }

    // The countdown-6 tick: silence from the switch step, and nothing dry mixed in at 100 % wet.
    // The reported latency delays the output: the tick's first samples still carry the tick before.
    const int latency = p->getLatencySamples();
    EXPECT_EQ (buffer.getMagnitude (0, latency, 512 - latency), 0.0f);
    // The warm-up ran the new models: their state is no longer zero.
    EXPECT_GT (p->modelsLeft[7].model1.hidden.norm(), 0.0f);
}

TEST (ModelSwitch, SwitchStepGains)
{
    struct Case
    {
        int countdown;
        float gain;
    };
    const Case cases[] = { { 8, 0.25f }, { 7, 0.0669873f }, { 5, 0.0669873f }, { 4, 0.25f }, { 3, 0.5f }, { 2, 0.75f }, { 1, 0.9330127f } };
    for (const auto& c : cases)
        EXPECT_NEAR (sorvane::switchStepGain (c.countdown), c.gain, 1e-6f) << c.countdown;
}
