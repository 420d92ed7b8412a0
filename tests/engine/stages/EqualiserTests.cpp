/*
 * Tests the equaliser through equaliserTick, which feeds one settings struct per call. Most tests
 * first run silent ticks until the ramps arrive, then measure steady-state gain at chosen
 * frequencies with measuredGainDb. Each band is switched on alone from an all-off settings struct,
 * so its response can be checked in isolation. Other tests look at ramp timing, bypass with every
 * switch off, mono routing, and invariance to block size. The remaining ones cover out-of-table
 * choices, cutoffs near half the rate, release, and bit-exact agreement with a state-variable
 * filter designed anew on every sample.
 */
#include "engine/stages/Equaliser.h"
#include "helpers/ModelFixture.h"
#include "helpers/SignalHelpers.h"
#include "helpers/StageTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using sorvane::Equaliser;
using sorvane::EqualiserSettings;
using namespace sorvane::test;

namespace equaliserTests
{
namespace
{
constexpr double kRate = 44100.0;

// gainOf converts decibels to a linear amplitude: 6 dB gives about 1.995 and 12 dB about 3.981.
float gainOf (float db) { return std::pow (10.0f, db / 20.0f); }

EqualiserSettings allOff()
{
    EqualiserSettings s;
    // Switching every band off lets each test enable only the band it is examining.
    s.lphpOn = s.lfOn = s.lmOn = s.hmOn = s.hfOn = false;
    return s;
}

/** A prepared stereo equaliser whose ramps have arrived at the settings. */
std::unique_ptr<Equaliser> settledEqualiser (const EqualiserSettings& s, double rate = kRate, int channels = 2)
{
    auto eq = std::make_unique<Equaliser>();
    eq->prepare (rate, channels);
    juce::AudioBuffer<float> silence (channels, 512);
    // At 44100 Hz this runs 52 ticks of 512 samples, about 0.604 s, which is longer than the 0.5 s
    // ramps.
    for (int i = 0; i < (int) (0.6 * rate / 512) + 1; ++i)
    {
        silence.clear();
        equaliserTick (*eq, silence, channels, s);
    }
    return eq;
}

double bandGainDb (const EqualiserSettings& s, double frequency, double rate = kRate)
{
    // A fresh equaliser per measurement keeps one frequency's filter state from leaking into the
    // next.
    auto eq = settledEqualiser (s, rate);
    return measuredGainDb ([&] (juce::AudioBuffer<float>& b)
                           { equaliserTick (*eq, b, 2, s); },
                           frequency, rate);
}
} // namespace

TEST (Equaliser, BellGainAtCentreEqualsBandGain)
{
    struct Case
    {
        const char* band;
        float choice;
        float db;
        double centre;
    };
    // Each case gives a band, a table index, a gain in dB and the centre frequency that index is
    // expected to select.
    const Case cases[] = {
        { "low-mid", 2.0f, 6.0f, 220.0 },
        { "low-mid", 6.0f, -10.0f, 820.0 },
        { "high-mid", 3.0f, -8.0f, 4700.0 },
        { "high-mid", 0.0f, 10.0f, 1200.0 },
        { "high", 1.0f, 9.0f, 12000.0 },
        { "high", 2.0f, -16.0f, 16000.0 },
    };

    for (const auto& c : cases)
    {
        auto s = allOff();
        const std::string band = c.band;
        if (band == "low-mid")
        {
            s.lmOn = true;
            s.lmChoice = c.choice;
            s.lmGain = gainOf (c.db);
        }
        if (band == "high-mid")
        {
            s.hmOn = true;
            s.hmChoice = c.choice;
            s.hmGain = gainOf (c.db);
        }
        if (band == "high")
        {
            s.hfOn = true;
            s.hfChoice = c.choice;
            s.hfGain = gainOf (c.db);
        }

        EXPECT_NEAR (bandGainDb (s, c.centre), c.db, 0.05) << c.band << " at " << c.centre;
        // Far from the centre the bell leaves the signal alone.
        EXPECT_NEAR (bandGainDb (s, c.centre < 2000.0 ? c.centre * 25.0 : 40.0), 0.0, 0.35) << c.band << " far from " << c.centre;
    }
}

TEST (Equaliser, LowShelfGainBelowTheShelfAndUnityAbove)
{
    for (float choice : { 0.0f, 1.0f, 2.0f })
    {
        auto s = allOff();
        s.lfOn = true;
        s.lfChoice = choice;
        s.lfGain = gainOf (12.0f);
        // The choice is cast to an index into the shelf table to find the frequency it should
        // select.
        const double fc = Equaliser::kLowShelfFrequencies[(size_t) choice];

        // The shelf is broad (Q 0.3): at a sixteenth of its frequency it is within
        // a quarter of a decibel, and a constant passes with exactly the shelf gain.
        EXPECT_NEAR (bandGainDb (s, fc / 16.0), 12.0, 0.3) << fc;
        // At 64 times the shelf frequency the signal must pass unchanged to within 0.05 dB.
        EXPECT_NEAR (bandGainDb (s, fc * 64.0), 0.0, 0.05) << fc;

        auto eq = settledEqualiser (s);
        juce::AudioBuffer<float> dc (2, 512);
        // 400 ticks of 512 samples let the DC level settle; the expected output is 0.1 × 3.981,
        // about 0.398.
        for (int i = 0; i < 400; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (dc.getWritePointer (ch), 0.1f, 512);
            equaliserTick (*eq, dc, 2, s);
        }
        EXPECT_NEAR (dc.getSample (0, 511), 0.1f * gainOf (12.0f), 1e-4f) << fc;
    }
}

TEST (Equaliser, FirstOrderFiltersHaveTheirMinus3dBPoints)
{
    auto s = allOff();
    s.lphpOn = true;
    s.hpCutoff = 100.0f;
    s.lpCutoff = 8000.0f;

    // -3.01 dB is 20·log10(1/√2), the gain of a first-order section at its cutoff.
    EXPECT_NEAR (bandGainDb (s, 100.0), -3.01, 0.05);
    EXPECT_NEAR (bandGainDb (s, 8000.0), -3.01, 0.05);
    // 1000 Hz lies well inside both cutoffs, so the pair passes it nearly flat.
    EXPECT_NEAR (bandGainDb (s, 1000.0), 0.0, 0.2);
    // First order: 6 dB per octave well outside the pass band.
    EXPECT_NEAR (bandGainDb (s, 5.0) - bandGainDb (s, 10.0), -6.0, 0.1);
}

TEST (Equaliser, ZeroDecibelBandsAreTransparentOnceRampsArrive)
{
    auto s = allOff();
    s.lfOn = s.lmOn = s.hmOn = s.hfOn = true;
    // All four shelf and bell bands are on with no gain set. Once settled, the output must match
    // the input to within 2e-5.
    auto eq = settledEqualiser (s);

    const auto signal = testSignal (4096);
    juce::AudioBuffer<float> block (2, 4096);
    for (int ch = 0; ch < 2; ++ch)
        block.copyFrom (ch, 0, signal.data(), 4096);
    equaliserTick (*eq, block, 2, s);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            ASSERT_NEAR (block.getSample (ch, i), signal[(size_t) i], 2e-5f) << ch << ":" << i;
}

TEST (Equaliser, LowShelfFrequencyRampsLinearlyOverHalfASecond)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        auto s = allOff();
        s.lfOn = true;
        s.lfChoice = 0.0f;
        auto eq = settledEqualiser (s, rate);
        // A settled choice of 0 must sit exactly on 50 Hz.
        ASSERT_EQ (eq->lowShelfFilter.cutoffFrequency, 50.0f);

        s.lfChoice = 2.0f;
        // The ramp takes 22050 steps at 44100 Hz and 24000 steps at 48000 Hz.
        const int steps = (int) std::floor (0.5 * rate);
        // Ticks of one sample let each call step the ramp exactly once.
        juce::AudioBuffer<float> one (2, 1);
        for (int i = 1; i <= steps + 2; ++i)
        {
            one.clear();
            equaliserTick (*eq, one, 2, s);
            // Example: at 44100 Hz, step 11025 expects 50 + 110 × 0.5 = 105 Hz, and from step
            // 22050 onwards it expects 160 Hz.
            const float expected = i >= steps ? 160.0f : 50.0f + 110.0f * (float) i / (float) steps;
            ASSERT_NEAR (eq->lowShelfFilter.cutoffFrequency, expected, 0.05f) << rate << " step " << i; // float steps accumulate
            if (i == steps - 1)
            {
                ASSERT_TRUE (eq->lfFreqRamp.isSmoothing()) << "arrives only at the last step";
            }
        }
        // The end value must be exactly 160, not 160 plus accumulated rounding.
        EXPECT_EQ (eq->lowShelfFilter.cutoffFrequency, 160.0f);
        EXPECT_FALSE (eq->lfFreqRamp.isSmoothing());
    }
}

TEST (Equaliser, AllSwitchesOffLeavesBlockAndRampsUntouched)
{
    auto s = allOff();
    // Gain and choice are set on the low shelf so that any work done on it despite its switch
    // being off would show.
    s.lfGain = gainOf (10.0f);
    s.lfChoice = 2.0f;

    Equaliser eq;
    eq.prepare (kRate, 2);
    const auto signal = testSignal (512);
    juce::AudioBuffer<float> block (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        block.copyFrom (ch, 0, signal.data(), 512);

    // With nothing enabled the tick returns false and leaves every sample bit-identical.
    EXPECT_FALSE (equaliserTick (eq, block, 2, s));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (block.getSample (ch, i), signal[(size_t) i]);
    // The frequency and gain ramp must keep their post-preparation state, showing the off path
    // never aimed them.
    EXPECT_EQ (eq.lfFrequency, 0.0f);
    EXPECT_FALSE (eq.lfGainRamp.isSmoothing());
    EXPECT_EQ (eq.lfGainRamp.getTargetValue(), 0.0f);
}

TEST (Equaliser, MonoFiltersChannelZeroWithSlotZeroOnly)
{
    auto s = allOff();
    s.lmOn = true;
    s.lmGain = gainOf (8.0f);

    Equaliser eq;
    eq.prepare (kRate, 1);
    // Preparing for one channel gives the bell filter a single state slot.
    EXPECT_EQ (eq.eqBellFilters.lowMidFilter.s1.size(), 1u);

    const auto signal = testSignal (1024);
    // The buffer has two channels, but the tick is told about only one, so channel 1 must come
    // back untouched.
    juce::AudioBuffer<float> block (2, 1024);
    for (int ch = 0; ch < 2; ++ch)
        block.copyFrom (ch, 0, signal.data(), 1024);
    equaliserTick (eq, block, 1, s);

    bool channelZeroChanged = false;
    for (int i = 0; i < 1024; ++i)
    {
        channelZeroChanged |= block.getSample (0, i) != signal[(size_t) i];
        ASSERT_EQ (block.getSample (1, i), signal[(size_t) i]);
    }
    EXPECT_TRUE (channelZeroChanged);
}

TEST (Equaliser, ResultDoesNotDependOnBlockSplitting)
{
    // Coefficients are designed only when a ramp moves: a ramp that arrives in
    // the middle of a block must give what a design per sample gives.
    auto s = allOff();
    s.lfOn = s.lmOn = s.hmOn = s.hfOn = s.lphpOn = true;
    s.lfGain = gainOf (5.0f);
    s.lmGain = gainOf (-4.0f);
    s.hmGain = gainOf (3.0f);
    s.hfGain = gainOf (-6.0f);
    s.hpCutoff = 60.0f;
    s.lpCutoff = 12000.0f;

    // Forty blocks of 1000 samples run side by side with the same audio fed one sample per tick.
    const int total = 40000;
    const auto signal = testSignal (total);
    Equaliser whole, single;
    whole.prepare (kRate, 2);
    single.prepare (kRate, 2);

    juce::AudioBuffer<float> big (2, 1000), one (2, 1);
    for (int start = 0; start < total; start += 1000)
    {
        // Changing settings halfway starts new ramps inside a block for the block-based equaliser.
        if (start == 20000)
        {
            s.lmChoice = 5.0f;
            s.hfGain = gainOf (2.0f);
        }
        for (int ch = 0; ch < 2; ++ch)
            big.copyFrom (ch, 0, signal.data() + start, 1000);
        equaliserTick (whole, big, 2, s);

        for (int i = 0; i < 1000; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                one.setSample (ch, 0, signal[(size_t) (start + i)]);
            equaliserTick (single, one, 2, s);
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (one.getSample (ch, 0), big.getSample (ch, i)) << start + i;
        }
    }
}

TEST (Equaliser, ChoiceOutsideTheTableKeepsTheFrequency)
{
    auto s = allOff();
    s.hmOn = true;
    // Index 4 of the high-mid table selects 5600 Hz.
    s.hmChoice = 4.0f;
    auto eq = settledEqualiser (s);
    ASSERT_EQ (eq->hmFrequency, 5600.0f);

    // The values tested are a fraction, an index past the end of the table, and a negative index.
    // None of them may move the frequency or the ramp target.
    for (float odd : { 2.5f, 7.0f, -1.0f })
    {
        s.hmChoice = odd;
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        equaliserTick (*eq, block, 2, s);
        EXPECT_EQ (eq->hmFrequency, 5600.0f) << odd;
        EXPECT_EQ (eq->hmFreqRamp.getTargetValue(), 5600.0f) << odd;
    }
}

TEST (Equaliser, CutoffsAtHalfTheRateStayStable)
{
    for (double rate : { 32000.0, 40000.0 })
    {
        auto s = allOff();
        s.lphpOn = s.hfOn = true;
        // 20 kHz is above half of 32 kHz and exactly half of 40 kHz, the points where
        // tan(π·f/rate) stops being finite.
        s.lpCutoff = 20000.0f;
        s.hfChoice = 2.0f;
        s.hfGain = gainOf (16.0f);
        auto eq = settledEqualiser (s, rate);
        // The low-pass coefficient g must stay finite at these cutoffs.
        EXPECT_TRUE (std::isfinite (eq->eqLowPass.g));

        const auto signal = testSignal ((int) rate);
        juce::AudioBuffer<float> block (2, (int) rate);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, signal.data(), (int) rate);
        equaliserTick (*eq, block, 2, s);
        // With a +16 dB high shelf on as well, one second of signal must stay below a magnitude of
        // 10.
        EXPECT_LT (block.getMagnitude (0, (int) rate), 10.0f) << rate;
        // A 20 kHz low-pass that reaches the top of the rate keeps the audio band.
        auto lowPassOnly = allOff();
        lowPassOnly.lphpOn = true;
        lowPassOnly.lpCutoff = 20000.0f;
        auto lp = settledEqualiser (lowPassOnly, rate);
        EXPECT_NEAR (measuredGainDb ([&] (juce::AudioBuffer<float>& b)
                                     { equaliserTick (*lp, b, 2, lowPassOnly); },
                                     1000.0, rate),
                     0.0, 0.1)
            << rate;
    }
}

TEST (Equaliser, ReleaseClearsStatesAndAimsRampsAtOne)
{
    auto s = allOff();
    s.lfOn = s.lphpOn = true;
    s.lfGain = gainOf (6.0f);
    auto eq = settledEqualiser (s);
    juce::AudioBuffer<float> block (2, 256);
    // A 100 Hz sine at 0.5 leaves the filter states non-zero, so the release has something to
    // clear.
    fillSine (block, 100.0, kRate, 0.5f, 0);
    equaliserTick (*eq, block, 2, s);

    eq->release();
    EXPECT_EQ (eq->lowShelfFilter.s1[0], 0.0f);
    EXPECT_EQ (eq->eqHighPass.state[1], 0.0f);
    // After release, the ramps are aimed at 1 rather than at the previous settings.
    EXPECT_EQ (eq->lfGainRamp.getNextValue(), 1.0f);
    EXPECT_EQ (eq->hmFreqRamp.getNextValue(), 1.0f);

    // Preparing after a release keeps the frequency ramp's current value and target both at 1.
    eq->prepare (kRate, 2);
    EXPECT_EQ (eq->lfFreqRamp.getCurrentValue(), 1.0f);
    EXPECT_EQ (eq->lfFreqRamp.getTargetValue(), 1.0f);
}

TEST (Equaliser, SkippingUnchangedDesignsGivesTheSameSamples)
{
    // Reference: every ramp stepped and every coefficient designed anew on every
    // sample, straight from the ramp values, for one bell band.
    auto s = allOff();
    s.lmOn = true;
    s.lmChoice = 0.0f;
    s.lmGain = gainOf (-6.0f);

    Equaliser eq;
    eq.prepare (kRate, 1);
    sorvane::LinearRamp f, q, g;
    for (auto* r : { &f, &q, &g })
        r->reset ((int) std::floor (0.5 * kRate));
    // s1 and s2 are the reference filter's two integrator states.
    float s1 = 0.0f, s2 = 0.0f;
    const float inverseRate = (float) (1.0 / kRate);

    const auto signal = testSignal (60000);
    juce::AudioBuffer<float> block (1, 500);
    for (int start = 0; start < 60000; start += 500)
    {
        if (start == 30000)
        {
            s.lmChoice = 4.0f;
            s.lmGain = gainOf (3.0f);
        }
        block.copyFrom (0, 0, signal.data() + start, 500);
        equaliserTick (eq, block, 1, s);

        // The ramp targets are refreshed once per block, the same points at which the equaliser
        // receives the settings.
        f.setTargetValue (Equaliser::kLowMidFrequencies[(size_t) s.lmChoice]);
        q.setTargetValue (Equaliser::kMidQ);
        g.setTargetValue (s.lmGain);
        for (int i = 0; i < 500; ++i)
        {
            const float fc = f.getNextValue(), Q = q.getNextValue(), G = g.getNextValue();
            // g0 is the prewarped cutoff, tan(π·fc/rate).
            const float g0 = std::tan (fc * juce::MathConstants<float>::pi * inverseRate);
            // With A = √G and k = k0/A, the centre gain works out to kA/k = A², which equals G.
            const float k0 = 1.0f / Q, A = std::sqrt (G);
            const float k = k0 / A;
            const float a1 = 1.0f / (1.0f + g0 * (g0 + k)), a2 = g0 * a1, a3 = g0 * a2, ak = (g0 + k) * a1, kA = k0 * A;
            // e is the input minus the low-pass state. The band-pass, low-pass and high-pass
            // outputs follow from the trapezoidal integrator equations.
            const float e = signal[(size_t) (start + i)] - s2;
            const float bp = a1 * s1 + a2 * e, lp = s2 + a2 * s1 + a3 * e, hp = a1 * e - ak * s1;
            // Each state becomes twice its new output minus its old value, the trapezoidal update.
            s1 = 2.0f * bp - s1;
            s2 = 2.0f * lp - s2;
            // The equaliser's output must equal high-pass + low-pass + kA·band-pass exactly.
            ASSERT_EQ (block.getSample (0, i), hp + lp + kA * bp) << start + i;
        }
    }
}
} // namespace equaliserTests
