// Measures the exported model files through the plug-in's own runtime, at every
// rate the plug-in runs each slot at (the high-rate family also inside the 2x
// oversampling), as the plug-in runs them (range guard, settled state, rest),
// and writes tools/training/MODELS.md and the behaviour tests' list of known
// misses.
#include "engine/ChainResets.h"
#include "engine/ControlTick.h"
#include "engine/stages/ModelSwitch.h"
#include "model/ModelRangeGuard.h"
#include "model/RTNeuralLSTM.h"

#include "command_line.h"
#include "model_table.h"
#include "recipe.h"
#include "reference_compressor.h"
#include "slot_list.h"
#include "slot_metrics.h"
#include "slot_table.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>

using namespace sorvane::training;

namespace
{

struct Options
{
    std::string models = SORVANE_MODELS_DIR;
    std::string sources = SORVANE_SOURCES_PATH;
    std::string table = SORVANE_TABLE_PATH;
    std::string misses = SORVANE_MISSES_PATH;
    int threads = 1;
    std::vector<int> printOnly;
};

Options parse (int argc, char** argv)
{
    Options o;
    CommandLine args (argc, argv);
    while (args.next())
    {
        const std::string a = args.option();
        const auto value = [&args]
        { return args.value(); };
        if (a == "--models")
            o.models = value();
        else if (a == "--sources")
            o.sources = value();
        else if (a == "--table")
            o.table = value();
        else if (a == "--misses")
            o.misses = value();
        else if (a == "--threads")
            o.threads = std::max (1, std::stoi (value()));
        else if (a == "--print")
            o.printOnly = parseSlotList (value());
        else
            throw args.unknown ("sorvane_evaluate [--threads N] [--models DIR] [--sources FILE] [--table FILE]"
                                " [--misses FILE] [--print SLOTS]");
    }
    return o;
}

// What the model stage does around the model, as the plug-in does it.
struct StageHooks
{
    // Runs the model at its rate over a piece of the tick that starts at host sample `at`.
    std::function<void (float* x, int n, size_t at)> runModel;
    // Called as the chain comes to rest (the oversampler is cleared by the stage);
    // none: the stage never rests.
    std::function<void()> rest;
};

// The plug-in's model stage for one channel, in control ticks at the host
// rate: the model alone, or inside "ultraButton"'s oversampler (same
// constructor arguments as the processor's). The output is advanced by the
// latency the plug-in reports, so it lines up with the input as a host's delay
// compensation lines it up. A stage that rests does as the chain does after
// ChainResets::restSeconds of silent ticks: silence passes as silence, the
// model is not stepped, and the ticks start again at the first sample of sound.
Signal runStage (const Context& c, const Signal& in, const StageHooks& hooks)
{
    const int tick = sorvane::controlTickLength (c.hostRate);
    const size_t order = c.hostRate <= 48000.0 ? 1 : 0;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    size_t latency = 0;
    if (c.ultra)
    {
        oversampler = std::make_unique<juce::dsp::Oversampling<float>> (1, order, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
        oversampler->initProcessing (static_cast<size_t> (tick));
        latency = static_cast<size_t> (oversampler->getLatencyInSamples());
    }
    Signal out = in;
    out.resize (in.size() + latency, 0.0f);
    const Signal input = out;

    const int restAfterTicks = static_cast<int> (std::ceil (sorvane::ChainResets::restSeconds * c.hostRate / tick));
    int silentTicks = 0;
    bool atRest = false;
    for (size_t k = 0; k < out.size();)
    {
        if (atRest)
        {
            const auto sound = std::find_if (input.begin() + static_cast<std::ptrdiff_t> (k), input.end(), [] (float x)
                                             { return x != 0.0f; });
            const auto resumed = static_cast<size_t> (sound - input.begin());
            std::fill (out.begin() + static_cast<std::ptrdiff_t> (k), out.begin() + static_cast<std::ptrdiff_t> (resumed), 0.0f);
            k = resumed;
            atRest = false;
            silentTicks = 0;
            continue;
        }
        const size_t n = std::min<size_t> (static_cast<size_t> (tick), out.size() - k);
        float* channel = out.data() + k;
        if (oversampler == nullptr)
            hooks.runModel (channel, static_cast<int> (n), k);
        else
        {
            juce::dsp::AudioBlock<float> block (&channel, 1, n);
            auto up = oversampler->processSamplesUp (block);
            hooks.runModel (up.getChannelPointer (0), static_cast<int> (up.getNumSamples()), k);
            oversampler->processSamplesDown (block);
        }
        const bool silent = std::all_of (input.begin() + static_cast<std::ptrdiff_t> (k), input.begin() + static_cast<std::ptrdiff_t> (k + n),
                                         [] (float x)
                                         { return x == 0.0f; });
        silentTicks = silent ? silentTicks + 1 : 0;
        k += n;
        if (hooks.rest && silentTicks >= restAfterTicks)
        {
            atRest = true;
            hooks.rest();
            if (oversampler != nullptr)
                oversampler->reset();
        }
    }
    return Signal (out.begin() + static_cast<std::ptrdiff_t> (latency), out.end());
}

double modelRate (const Context& c)
{
    return c.ultra && c.hostRate <= 48000.0 ? 2.0 * c.hostRate : c.hostRate;
}

// The bare model: cleared to zero for every signal, unguarded, never resting.
Runner bareRunner (const RT_LSTM& loaded, const Context& c)
{
    return [&loaded, c] (const std::vector<Signal>& inputs)
    {
        std::vector<Signal> outputs;
        for (const Signal& in : inputs)
        {
            auto model = std::make_unique<RT_LSTM> (loaded);
            model->reset();
            outputs.push_back (runStage (c, in, { [&model] (float* x, int n, size_t)
                                                  { model->process (x, x, n); },
                                                  {} }));
        }
        return outputs;
    };
}

// The model as the plug-in runs it: inside its range guard, starting from the
// state it settles into on silence, and settled again at every rest.
Runner pluginRunner (const RT_LSTM& loaded, int slot, const Context& c)
{
    return [&loaded, slot, c] (const std::vector<Signal>& inputs)
    {
        std::vector<Signal> outputs;
        for (const Signal& in : inputs)
        {
            auto model = std::make_unique<RT_LSTM> (loaded);
            model->settle();
            sorvane::ModelRangeGuard guard;
            guard.configure (slot, modelRate (c));
            const StageHooks hooks { [&] (float* x, int n, size_t)
                                     { guard.process (x, n, [&model] (float* p, int length)
                                                      { model->process (p, p, length); }); },
                                     [&]
                                     {
                                         model->settle();
                                         guard.reset();
                                     } };
            outputs.push_back (runStage (c, in, hooks));
        }
        return outputs;
    };
}

// A fresh instance after preparation: its first tick runs a model switch (a
// crossfade from silence, then the countdown, one step per tick). The models
// run live from the settled state until the swap, where they take the state of
// the switch's warm-up, and the rise ends with the countdown. The output
// starts there.
struct StartupRise
{
    int swapTicks = 0, riseTicks = 0;
};

StartupRise startupRise (int tick)
{
    using S = sorvane::ModelSwitch;
    const int crossfadeTicks = (sorvane::kCrossfadeLength + tick - 1) / tick;
    // The swap ends the warm-up's ticks (countdown 8 to 6); the rise ends with countdown 1.
    return { crossfadeTicks + S::kWarmupTicks, crossfadeTicks + sorvane::kSwitchCountdownStart };
}

// The state the switch's warm-up leaves a settled model in (ModelSwitch's passes).
std::unique_ptr<RT_LSTM> warmedUp (const RT_LSTM& loaded, double hostRate)
{
    using S = sorvane::ModelSwitch;
    auto model = std::make_unique<RT_LSTM> (loaded);
    model->settle();
    std::array<float, S::kWarmupLength> x {};
    const double w = juce::MathConstants<double>::twoPi * S::kWarmupHz / hostRate;
    for (int k = 0; k < S::kWarmupLength; ++k)
        x[static_cast<size_t> (k)] = static_cast<float> (S::kWarmupAmplitude * std::sin (static_cast<double> (k) * w));
    for (int pass = 0; pass < S::kWarmupPasses; ++pass)
    {
        model->process (x.data(), x.data(), S::kWarmupLength);
        juce::FloatVectorOperations::multiply (x.data(), S::kWarmupPassGain, S::kWarmupLength);
    }
    return model;
}

Runner freshRunner (const RT_LSTM& loaded, int slot, const Context& c)
{
    return [&loaded, slot, c] (const std::vector<Signal>& inputs)
    {
        const int tick = sorvane::controlTickLength (c.hostRate);
        const StartupRise rise = startupRise (tick);
        const auto swapAt = static_cast<size_t> (rise.swapTicks) * static_cast<size_t> (tick);
        const auto riseEnd = static_cast<std::ptrdiff_t> (rise.riseTicks) * tick;
        std::vector<Signal> outputs;
        for (const Signal& in : inputs)
        {
            auto model = std::make_unique<RT_LSTM> (loaded);
            model->settle();
            const auto warm = warmedUp (loaded, c.hostRate);
            sorvane::ModelRangeGuard guard;
            guard.configure (slot, modelRate (c));
            bool swapped = false;
            const StageHooks hooks { [&] (float* x, int n, size_t at)
                                     {
                                         if (! swapped && at >= swapAt)
                                         {
                                             *model = *warm;
                                             swapped = true;
                                         }
                                         guard.process (x, n, [&model] (float* p, int length)
                                                        { model->process (p, p, length); });
                                     },
                                     {} };
            const Signal out = runStage (c, in, hooks);
            outputs.emplace_back (out.begin() + std::min<std::ptrdiff_t> (riseEnd, static_cast<std::ptrdiff_t> (out.size())), out.end());
        }
        return outputs;
    };
}

Runner referenceRunner (int slot, const Context& c)
{
    return [slot, c] (const std::vector<Signal>& inputs)
    {
        std::vector<Signal> outputs;
        for (const Signal& in : inputs)
        {
            ReferenceCompressor ref (settingForSlot (slot), modelRate (c));
            outputs.push_back (runStage (c, in, { [&ref] (float* x, int n, size_t)
                                                  {
                                                      for (int k = 0; k < n; ++k)
                                                          x[k] = ref.processSample (x[k]);
                                                  },
                                                  {} }));
        }
        return outputs;
    };
}

std::unique_ptr<RT_LSTM> loadModel (const std::string& folder, int slot)
{
    const juce::File file (juce::String (folder) + juce::String::formatted ("/modelJson%02d.json", slot));
    juce::MemoryBlock text;
    if (! file.loadFileAsData (text))
        throw std::runtime_error ("cannot read " + file.getFullPathName().toStdString());
    auto model = std::make_unique<RT_LSTM>();
    model->load_json (text);
    return model;
}

struct Job
{
    int slot;
    Context context;
    Metrics metrics; // as the plug-in runs the model
    Metrics bare;    // as the behaviour tests run it: from zero, unguarded
};

// The song at the defaults: how closely the gain follows the reference's on music.
void measureMusic (Metrics& m, const Context& c, const Runner& model, const Runner& reference)
{
    const std::vector<Signal> in { musicAtDefaults (c.hostRate) };
    const TraceAgreement agreement = gainTraceAgreement (in[0], model (in)[0], reference (in)[0], c.hostRate);
    m.musicCorrelation = agreement.correlation;
    m.musicRmsDb = agreement.rmsDb;
}

// Each limit slot against its compress twin's model where both run alike.
void orderAgainstTwins (std::vector<Job>& jobs)
{
    for (Job& job : jobs)
    {
        if (! settingForSlot (job.slot).limit)
            continue;
        const int twin = compressTwinOf (job.slot);
        const auto found = std::find_if (jobs.begin(), jobs.end(), [&job, twin] (const Job& other)
                                         { return other.slot == twin && other.context.hostRate == job.context.hostRate
                                                  && other.context.ultra == job.context.ultra; });
        if (found != jobs.end())
        {
            job.metrics.orderDb = orderAboveTwinDb (job.metrics.staticGainsDb, found->metrics.staticGainsDb);
            job.bare.orderDb = orderAboveTwinDb (job.bare.staticGainsDb, found->bare.staticGainsDb);
        }
    }
}

std::string readFile (const std::string& path)
{
    const juce::File f (path);
    return f.existsAsFile() ? f.loadFileAsString().toStdString() : std::string();
}
} // namespace

int main (int argc, char** argv)
{
    try
    {
        const Options o = parse (argc, argv);
        std::vector<int> slots = o.printOnly;
        if (slots.empty())
            for (int s = 0; s < numSlots; ++s)
                slots.push_back (s);
        // A limit slot's order is read against its twin, measured too.
        std::vector<int> measured = slots;
        for (int slot : slots)
            if (settingForSlot (slot).limit && std::find (slots.begin(), slots.end(), compressTwinOf (slot)) == slots.end())
                measured.push_back (compressTwinOf (slot));

        std::vector<std::unique_ptr<RT_LSTM>> models (numSlots);
        std::vector<Job> jobs;
        for (int slot : measured)
        {
            models[static_cast<size_t> (slot)] = loadModel (o.models, slot);
            for (const Context& c : contextsOf (slot))
                jobs.push_back ({ slot, c, {}, {} });
        }
        std::atomic<size_t> next { 0 };
        std::vector<std::thread> workers;
        for (int t = 0; t < o.threads; ++t)
            workers.emplace_back ([&]
                                  {
                for (size_t j = next++; j < jobs.size(); j = next++)
                {
                    Job& job = jobs[j];
                    const RT_LSTM& loaded = *models[static_cast<size_t> (job.slot)];
                    const PluginRunners runners { pluginRunner (loaded, job.slot, job.context), bareRunner (loaded, job.context),
                                                  freshRunner (loaded, job.slot, job.context), referenceRunner (job.slot, job.context) };
                    job.metrics = measure (job.slot, job.context, runners.plugin, runners.reference);
                    job.bare = measure (job.slot, job.context, runners.bare, runners.reference);
                    measureAsPlugin (job.context, runners, job.metrics);
                    measureMusic (job.metrics, job.context, runners.plugin, runners.reference);
                } });
        for (auto& w : workers)
            w.join();
        orderAgainstTwins (jobs);

        std::vector<Metrics> metrics (numSlots), bare (numSlots);
        std::vector<bool> seen (numSlots, false);
        for (const Job& job : jobs)
        {
            const auto i = static_cast<size_t> (job.slot);
            metrics[i] = seen[i] ? worstOf (metrics[i], job.metrics) : job.metrics;
            bare[i] = seen[i] ? worstOf (bare[i], job.bare) : job.bare;
            seen[i] = true;
        }
        if (! o.printOnly.empty())
        {
            for (int slot : slots)
            {
                const Metrics& m = metrics[static_cast<size_t> (slot)];
                std::printf ("slot %02d: shortfall %.2f: %s\n", slot, shortfall (m), misses (m).c_str());
            }
            return 0;
        }
        const std::time_t now = std::time (nullptr);
        char stamp[64];
        std::strftime (stamp, sizeof (stamp), "%Y-%m-%d %H:%M UTC", std::gmtime (&now));
        const auto sources = parseSources (readFile (o.sources));
        const std::string table = modelTable (metrics, sources, currentRecipe, stamp);
        if (! juce::File (o.table).replaceWithText (table))
            throw std::runtime_error ("cannot write " + o.table);
        if (! juce::File (o.misses).replaceWithText (missesHeader (metrics, bare, sources)))
            throw std::runtime_error ("cannot write " + o.misses);
        double total = 0.0;
        for (const Metrics& m : metrics)
            total += shortfall (m);
        std::printf ("wrote %s (sum of the slots' shortfalls %.1f) and %s\n", o.table.c_str(), total, o.misses.c_str());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "sorvane_evaluate: %s\n", e.what());
        return 1;
    }
}
