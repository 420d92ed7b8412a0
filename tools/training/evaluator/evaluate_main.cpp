// Measures the exported model files through the plug-in's own runtime, at every
// rate the plug-in runs each slot at (the high-rate family also inside the 2x
// oversampling), and writes tools/training/MODELS.md and the behaviour tests'
// list of known misses.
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
#include <memory>
#include <thread>

using namespace sorvane::training;

namespace
{
constexpr int blockSize = 512; // every probe starts from a cleared model state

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

// The plug-in's model stage for one channel: at the host rate in blocks, or
// "ultraButton"'s oversampler around the model (same constructor arguments as
// the processor's). The output is advanced by the latency the plug-in reports,
// so it lines up with the input as a host's delay compensation lines it up.
template <typename Process>
Signal runStage (const Context& c, const Signal& in, Process&& processAtModelRate)
{
    Signal out;
    if (! c.ultra)
    {
        out = in;
        for (size_t k = 0; k < out.size(); k += blockSize)
            processAtModelRate (out.data() + k, static_cast<int> (std::min<size_t> (blockSize, out.size() - k)));
        return out;
    }
    const size_t order = c.hostRate <= 48000.0 ? 1 : 0;
    juce::dsp::Oversampling<float> oversampler (1, order, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    oversampler.initProcessing (blockSize);
    const auto latency = static_cast<size_t> (oversampler.getLatencyInSamples());
    Signal padded = in;
    padded.resize (in.size() + latency, 0.0f);
    for (size_t k = 0; k < padded.size(); k += blockSize)
    {
        float* channel = padded.data() + k;
        juce::dsp::AudioBlock<float> block (&channel, 1, std::min<size_t> (blockSize, padded.size() - k));
        auto up = oversampler.processSamplesUp (block);
        processAtModelRate (up.getChannelPointer (0), static_cast<int> (up.getNumSamples()));
        oversampler.processSamplesDown (block);
    }
    return Signal (padded.begin() + static_cast<std::ptrdiff_t> (latency), padded.end());
}

double modelRate (const Context& c)
{
    return c.ultra && c.hostRate <= 48000.0 ? 2.0 * c.hostRate : c.hostRate;
}

Runner runtimeRunner (const RT_LSTM& loaded, const Context& c)
{
    return [&loaded, c] (const std::vector<Signal>& inputs)
    {
        std::vector<Signal> outputs;
        for (const Signal& in : inputs)
        {
            auto model = std::make_unique<RT_LSTM> (loaded);
            model->reset();
            outputs.push_back (runStage (c, in, [&model] (float* x, int n)
                                         { model->process (x, x, n); }));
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
            outputs.push_back (runStage (c, in, [&ref] (float* x, int n)
                                         {
                for (int k = 0; k < n; ++k)
                    x[k] = ref.processSample (x[k]); }));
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
    Metrics metrics;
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
            job.metrics.orderDb = orderAboveTwinDb (job.metrics.staticGainsDb, found->metrics.staticGainsDb);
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
                jobs.push_back ({ slot, c, {} });
        }
        std::atomic<size_t> next { 0 };
        std::vector<std::thread> workers;
        for (int t = 0; t < o.threads; ++t)
            workers.emplace_back ([&]
                                  {
                for (size_t j = next++; j < jobs.size(); j = next++)
                {
                    Job& job = jobs[j];
                    const Runner model = runtimeRunner (*models[static_cast<size_t> (job.slot)], job.context);
                    const Runner reference = referenceRunner (job.slot, job.context);
                    job.metrics = measure (job.slot, job.context, model, reference);
                    measureMusic (job.metrics, job.context, model, reference);
                } });
        for (auto& w : workers)
            w.join();
        orderAgainstTwins (jobs);

        std::vector<Metrics> metrics (numSlots);
        std::vector<bool> seen (numSlots, false);
        for (const Job& job : jobs)
        {
            const auto i = static_cast<size_t> (job.slot);
            metrics[i] = seen[i] ? worstOf (metrics[i], job.metrics) : job.metrics;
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
        if (! juce::File (o.misses).replaceWithText (missesHeader (metrics, sources)))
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
