// Writes all 60 model files from the checkpoints, the forward fixture and where each model came from.
// A slot without a checkpoint of its own exports its nearest trained ancestor's
// weights (and the table says so), so the plug-in always has 60 files; a slot
// listed in carried_weights.tsv exports its sibling's.
#include "carried_weights.h"
#include "checkpoint.h"
#include "command_line.h"
#include "evaluation.h"
#include "model_json.h"
#include "model_table.h"
#include "random.h"
#include "slot_list.h"
#include "slot_table.h"

#include <cmath>
#include <cstdio>
#include <string>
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
    std::vector<int> printOnly; // evaluate these slots' checkpoints, print, write nothing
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
        else
            throw args.unknown ("sorvane_export [--checkpoints DIR] [--models DIR] [--fixture FILE] [--sources FILE] [--carried FILE] [--print SLOTS]");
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
void writeForwardFixture (const Options& o, const std::vector<LstmParameters>& weights)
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
    writeFileAtomically (o.fixture, t);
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
        const std::vector<int> carried = loadCarriedWeights (o.carried);
        std::vector<ModelSource> sources (numSlots);
        std::vector<LstmParameters> weights (numSlots);
        for (int slot = 0; slot < numSlots; ++slot)
        {
            ModelSource& source = sources[static_cast<size_t> (slot)];
            const int from = carried[static_cast<size_t> (slot)];
            // A carried slot still reports the training its own weights had.
            if (from != slot)
                if (const auto own = loadCheckpoint (o.folder, slot))
                {
                    source.trainMinutes = own->trainSeconds / 60.0;
                    source.recipeMinutes = own->recipeSeconds / 60.0;
                    source.recipe = own->recipe;
                }
            for (int s = from; s >= 0; s = parentSlot (s))
                if (auto c = loadBestOrLatest (o.folder, s))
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
            char name[64];
            std::snprintf (name, sizeof (name), "/modelJson%02d.json", slot);
            writeFileAtomically (o.models + name, modelJson (weights[static_cast<size_t> (slot)]));
        }
        std::printf ("wrote 60 model files to %s\n", o.models.c_str());
        writeForwardFixture (o, weights);
        writeFileAtomically (o.sources, formatSources (sources));
        std::printf ("wrote %s and %s; the table comes from sorvane_evaluate\n", o.fixture.c_str(), o.sources.c_str());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "sorvane_export: %s\n", e.what());
        return 1;
    }
}
