// Writes all 60 model files from the checkpoints, the forward fixture and where each model came from.
// Each slot exports its kept exported round (slotNN.exported.ckpt), so the
// shipped files can be written again from the checkpoints alone; `--take`
// moves a slot on to its best round or a kept copy of any round. A slot without
// an exported round exports its best, and one without a checkpoint of its own
// its nearest trained ancestor's weights (the table says so), so the plug-in
// always has 60 files; a slot listed in carried_weights.tsv exports its sibling's.
#include "carried_weights.h"
#include "checkpoint.h"
#include "command_line.h"
#include "evaluation.h"
#include "model_json.h"
#include "model_table.h"
#include "random.h"
#include "slot_list.h"
#include "slot_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace sorvane::training;

namespace
{
struct Options
{
    std::string folder = SORVANE_CHECKPOINT_DIR;
    std::string models = SORVANE_MODELS_DIR;
    std::string sources = SORVANE_SOURCES_PATH;
    std::string fixture = SORVANE_FIXTURE_PATH;
    std::string carried = SORVANE_CARRIED_PATH;
    std::vector<int> printOnly;      // evaluate these slots' checkpoints, print, write nothing
    std::map<int, std::string> take; // slot -> checkpoint file to ship ("" = its best round)
    std::vector<int> adopt;          // slots whose current model file becomes their exported round
    bool check = false;              // compare with the files instead of writing them
};

// "8" (its best round) or "8=path/to/slot08.ckpt".
void parseTake (const std::string& text, std::map<int, std::string>& take)
{
    const auto eq = text.find ('=');
    const std::vector<int> slots = parseSlotList (text.substr (0, eq));
    if (eq != std::string::npos && slots.size() != 1)
        throw std::invalid_argument ("--take SLOT=FILE names one slot");
    for (int slot : slots)
        take[slot] = eq == std::string::npos ? std::string() : text.substr (eq + 1);
}

Options parse (int argc, char** argv)
{
    Options o;
    CommandLine args (argc, argv);
    while (args.next())
    {
        const std::string a = args.option();
        const auto value = [&args]
        { return args.value(); };
        if (a == "--checkpoints")
            o.folder = value();
        else if (a == "--models")
            o.models = value();
        else if (a == "--sources")
            o.sources = value();
        else if (a == "--fixture")
            o.fixture = value();
        else if (a == "--carried")
            o.carried = value();
        else if (a == "--print")
            o.printOnly = parseSlotList (value());
        else if (a == "--take")
            parseTake (value(), o.take);
        else if (a == "--adopt-shipped")
            o.adopt = parseSlotList (value());
        else if (a == "--check")
            o.check = true;
        else
            throw args.unknown ("sorvane_export [--checkpoints DIR] [--models DIR] [--fixture FILE] [--sources FILE] [--carried FILE]"
                                " [--take SLOTS | --take SLOT=CHECKPOINT]... [--adopt-shipped SLOTS] [--check] [--print SLOTS]");
    }
    return o;
}

// The best-scoring round when there is one, else where training stands.
std::optional<Checkpoint> loadBestOrLatest (const std::string& folder, int slot)
{
    if (auto best = loadCheckpoint (folder, slot, CheckpointKind::best))
        return best;
    return loadCheckpoint (folder, slot);
}

// The trainer's own forward pass of a few exported models on a fixed probe, so
// the plug-in's tests can check that its runtime computes the same thing.
std::string forwardFixture (const std::vector<LstmParameters>& weights)
{
    constexpr int slots[] = { 0, 27, 59 };
    constexpr int length = 3000;
    std::vector<float> probe (length);
    Random r (4242);
    for (int k = 0; k < length; ++k)
    {
        const double level = k < 1000 ? 0.01 : k < 2000 ? 0.7
                                                        : 0.1;
        probe[static_cast<size_t> (k)] = static_cast<float> (level * (0.8 * std::sin (0.13 * k) + 0.2 * r.noise()));
    }
    std::string t = "// Written by sorvane_export together with resources/models: the training tool's\n"
                    "// forward pass of some exported models on a fixed probe.\n#pragma once\n\n"
                    "namespace sorvane::test::trained\n{\nconstexpr int probeLength = "
                    + std::to_string (length) + ";\nconstexpr int slots[] = { 0, 27, 59 };\n\n";
    const auto array = [&t] (const std::string& name, const float* v)
    {
        t += "// clang-format off\nconstexpr float " + name + "[probeLength] = {";
        for (int k = 0; k < length; ++k)
            t += (k == 0 ? " " : ", ") + shortestDecimal (v[k]) + "f"; // one line: data, not code
        t += " };\n\n";
    };
    array ("probe", probe.data());
    std::string outputs = "constexpr const float* outputs[] = { ";
    for (int slot : slots)
    {
        LstmSegment seg (length, 1);
        LstmState state (1);
        Eigen::MatrixXf x = Eigen::Map<const Eigen::MatrixXf> (probe.data(), length, 1), y;
        seg.forward (weights[static_cast<size_t> (slot)], x, state, y);
        const std::string name = "output" + std::to_string (slot);
        array (name, y.data());
        outputs += name + ", ";
    }
    t += outputs + "};\n} // namespace sorvane::test::trained\n";
    return t;
}

std::string readFile (const std::string& path)
{
    std::ifstream is (path, std::ios::binary);
    if (! is)
        return {};
    std::ostringstream text;
    text << is.rdbuf();
    return text.str();
}

std::string modelPath (const Options& o, int slot)
{
    char name[64];
    std::snprintf (name, sizeof (name), "/modelJson%02d.json", slot);
    return o.models + name;
}

// The round each slot ships: its exported round, else its best, else where it stands.
std::optional<Checkpoint> loadShipped (const std::string& folder, int slot)
{
    if (auto exported = loadCheckpoint (folder, slot, CheckpointKind::exported))
        return exported;
    return loadBestOrLatest (folder, slot);
}

// --take and --adopt-shipped: new exported rounds, before anything is written.
void keepExportedRounds (const Options& o)
{
    for (const auto& [slot, file] : o.take)
    {
        auto c = file.empty() ? loadCheckpoint (o.folder, slot, CheckpointKind::best) : loadCheckpointFile (file, slot);
        if (! c)
            throw std::runtime_error ("slot " + std::to_string (slot) + " has no best round to take");
        saveCheckpoint (o.folder, *c, CheckpointKind::exported);
        std::printf ("slot %02d ships %s (%.1f min, %.1f on recipe %d)\n", slot, file.empty() ? "its best round" : file.c_str(),
                     c->trainSeconds / 60.0, c->recipeSeconds / 60.0, c->recipe);
    }
    // Model files chosen before exported rounds were kept: the file is the round,
    // and the sources file says how long it had trained.
    const std::vector<ModelSource> sources = parseSources (readFile (o.sources));
    for (int slot : o.adopt)
    {
        const ModelSource& source = sources[static_cast<size_t> (slot)];
        if (source.weightsOf != slot)
            throw std::runtime_error ("slot " + std::to_string (slot) + " ships another slot's weights; there is nothing of its own to adopt");
        Checkpoint c;
        c.slot = slot;
        c.params = parseModelJson (readFile (modelPath (o, slot)));
        c.trainSeconds = source.trainMinutes * 60.0;
        c.recipe = source.recipe;
        c.recipeSeconds = source.recipeMinutes * 60.0;
        saveCheckpoint (o.folder, c, CheckpointKind::exported);
    }
}

} // namespace

int main (int argc, char** argv)
{
    try
    {
        const Options o = parse (argc, argv);
        for (int slot : o.printOnly)
        {
            const auto c = loadBestOrLatest (o.folder, slot);
            if (! c)
                continue;
            const Metrics m = evaluate (slot, c->params);
            std::printf ("slot %02d (%.0f min, %.0f on recipe %d): shortfall %.2f: %s\n", slot, c->trainSeconds / 60.0, c->recipeSeconds / 60.0,
                         c->recipe, shortfall (m), misses (m).c_str());
        }
        if (! o.printOnly.empty())
            return 0;
        keepExportedRounds (o);
        const std::vector<int> carried = loadCarriedWeights (o.carried);
        std::vector<ModelSource> sources (numSlots);
        std::vector<LstmParameters> weights (numSlots);
        std::vector<std::pair<std::string, std::string>> files; // path, text
        for (int slot = 0; slot < numSlots; ++slot)
        {
            ModelSource& source = sources[static_cast<size_t> (slot)];
            const int from = carried[static_cast<size_t> (slot)];
            // A carried slot still reports the training its own (set-aside) round had.
            if (from != slot)
                if (const auto own = loadShipped (o.folder, slot))
                {
                    source.trainMinutes = own->trainSeconds / 60.0;
                    source.recipeMinutes = own->recipeSeconds / 60.0;
                    source.recipe = own->recipe;
                }
            for (int s = from; s >= 0; s = parentSlot (s))
                if (auto c = loadShipped (o.folder, s))
                {
                    weights[static_cast<size_t> (slot)] = c->params;
                    source.weightsOf = s;
                    if (s == slot)
                    {
                        source.trainMinutes = c->trainSeconds / 60.0;
                        source.recipeMinutes = c->recipeSeconds / 60.0;
                        source.recipe = c->recipe;
                    }
                    break;
                }
        }
        // Some models drift for the whole three seconds: each slot on its own thread.
        std::vector<SettledState> settled (numSlots);
        {
            std::atomic<int> next { 0 };
            std::vector<std::thread> workers;
            for (unsigned t = 0; t < std::max (1u, std::thread::hardware_concurrency()); ++t)
                workers.emplace_back ([&]
                                      {
                    for (int slot = next++; slot < numSlots; slot = next++)
                        settled[static_cast<size_t> (slot)] = settledState (weights[static_cast<size_t> (slot)], settleSteps (slot)); });
            for (auto& w : workers)
                w.join();
        }
        for (int slot = 0; slot < numSlots; ++slot)
            files.emplace_back (modelPath (o, slot), modelJson (weights[static_cast<size_t> (slot)], settled[static_cast<size_t> (slot)]));
        files.emplace_back (o.sources, formatSources (sources));
        // The fixture is not compared: its last digits follow the compiler and CPU
        // (the plug-in's test compares it with the runtime within a tolerance).
        if (o.check)
        {
            int differ = 0;
            for (const auto& [path, text] : files)
                if (readFile (path) != text)
                {
                    std::printf ("differs from its checkpoints: %s\n", path.c_str());
                    ++differ;
                }
            std::printf ("%d of %zu files differ from what the checkpoints give\n", differ, files.size());
            return differ == 0 ? 0 : 1;
        }
        files.emplace_back (o.fixture, forwardFixture (weights));
        for (const auto& [path, text] : files)
            writeFileAtomically (path, text);
        std::printf ("wrote 60 model files to %s, %s and %s; the table comes from sorvane_evaluate\n", o.models.c_str(), o.fixture.c_str(),
                     o.sources.c_str());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "sorvane_export: %s\n", e.what());
        return 1;
    }
}
