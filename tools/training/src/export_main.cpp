// Writes all 60 model files from the checkpoints and the evaluation table.
// A slot without a checkpoint of its own exports its nearest trained ancestor's
// weights (and the table says so), so the plug-in always has 60 files.
#include "checkpoint.h"
#include "evaluation.h"
#include "model_json.h"
#include "random.h"
#include "slot_list.h"
#include "slot_table.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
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
    std::string table = SORVANE_TABLE_PATH;
    std::string fixture = SORVANE_FIXTURE_PATH;
    int threads = 1;
    bool evaluateModels = true;
    std::vector<int> printOnly; // evaluate these slots' checkpoints, print, write nothing
};

Options parse (int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const auto value = [&] {
            if (i + 1 >= argc)
                throw std::invalid_argument ("missing value after " + a);
            return std::string (argv[++i]);
        };
        if (a == "--checkpoints")
            o.folder = value();
        else if (a == "--models")
            o.models = value();
        else if (a == "--table")
            o.table = value();
        else if (a == "--fixture")
            o.fixture = value();
        else if (a == "--threads")
            o.threads = std::max (1, std::stoi (value()));
        else if (a == "--print")
            o.printOnly = parseSlotList (value());
        else if (a == "--no-eval")
            o.evaluateModels = false;
        else
            throw std::invalid_argument ("unknown option " + a
                                         + "\nusage: sorvane_export [--threads N] [--no-eval] [--checkpoints DIR] [--models DIR] [--table FILE]"
                                           " [--print SLOTS]"
                                           " [--fixture FILE]");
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

struct SlotResult
{
    int source = -1; // slot whose checkpoint gave the weights, -1 = untrained
    double trainMinutes = 0.0;
    Metrics metrics;
};

std::string fmt (const char* f, double a, double b)
{
    char s[64];
    std::snprintf (s, sizeof (s), f, a, b);
    return s;
}

std::string misses (const Metrics& m)
{
    std::string s;
    const auto add = [&s] (const std::string& t) { s += (s.empty() ? "" : "; ") + t; };
    if (m.esr > Targets::maxEsr)
        add (fmt ("ESR %.3f > 0.03%.0s", m.esr, 0));
    if (m.staticMeanDb > Targets::maxStaticMeanDb)
        add (fmt ("static %.2f dB > 1%.0s", m.staticMeanDb, 0));
    if (! timeWithinFactor (m.attackMs, m.refAttackMs))
        add (fmt ("attack x%.2f%.0s", m.attackMs / m.refAttackMs, 0));
    if (! timeWithinFactor (m.releaseMs, m.refReleaseMs))
        add (fmt ("release x%.2f%.0s", m.releaseMs / m.refReleaseMs, 0));
    return s.empty() ? "pass" : s;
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
        const double level = k < 1000 ? 0.01 : k < 2000 ? 0.7 : 0.1;
        probe[static_cast<size_t> (k)] = static_cast<float> (level * (0.8 * std::sin (0.13 * k) + 0.2 * r.noise()));
    }
    std::string t = "// Written by sorvane_export together with resources/models: the training tool's\n"
                    "// forward pass of some exported models on a fixed probe.\n#pragma once\n\n"
                    "namespace sorvane::test::trained\n{\nconstexpr int probeLength = "
                    + std::to_string (length) + ";\nconstexpr int slots[] = { 0, 27, 59 };\n\n";
    const auto array = [&t] (const std::string& name, const float* v) {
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

void writeTable (const Options& o, const std::vector<SlotResult>& results)
{
    std::string t;
    const std::time_t now = std::time (nullptr);
    char stamp[64];
    std::strftime (stamp, sizeof (stamp), "%Y-%m-%d %H:%M UTC", std::gmtime (&now));
    t += "# Trained models\n\nWritten by `sorvane_export` on " + std::string (stamp)
         + ". Every number is measured on the exported weights against the reference compressor at the slot's own rate "
           "(high-rate family: held-out material at 88.2 and 96 kHz, probes at 96 kHz).\n\n"
           "Targets: ESR <= 0.03, static mean error <= 1 dB, attack and release within a factor 1.5 of the reference.\n"
           "Static curve: 1 kHz sine, -48..+3 dBFS in 3 dB steps, steady gain after 1.75 s. "
           "Attack/release: 3 kHz sine stepping -40 -> 0 -> -40 dBFS (1 s at 0 dBFS), time until the gain over a sliding "
           "window (one period for the attack, 2 ms for the release) has covered 63% of the change in dB and stays there. "
           "\"weights\": own training, or the slot whose weights a slot without a checkpoint of its own carries.\n\n"
           "| slot | setting | weights | train min | ESR | LB-ESR | static mean / worst dB | attack ms (ref) | release ms (ref) | result |\n"
           "|---|---|---|---|---|---|---|---|---|---|\n";
    int passed = 0;
    std::string missList;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const SlotResult& r = results[static_cast<size_t> (slot)];
        const std::string source = r.source == slot ? "own" : r.source < 0 ? "untrained" : "slot " + std::to_string (r.source);
        const Metrics& m = r.metrics;
        const std::string result = o.evaluateModels ? misses (m) : "not evaluated";
        if (result == "pass")
            ++passed;
        else
            missList += "- slot " + std::to_string (slot) + ": " + result + "\n";
        char row[400];
        std::snprintf (row, sizeof (row), "| %02d | %s | %s | %.0f | %.4f | %.4f | %.2f / %.2f | %.2f (%.2f) | %.0f (%.0f) | %s |\n", slot,
                       describeSlot (slot).c_str(), source.c_str(), r.trainMinutes, m.esr, m.lbEsr, m.staticMeanDb, m.staticWorstDb,
                       m.attackMs, m.refAttackMs, m.releaseMs, m.refReleaseMs, result.c_str());
        t += row;
    }
    t += "\n" + std::to_string (passed) + " of 60 slots meet every target.\n";
    if (! missList.empty())
        t += "\nSlots that miss, and by how much:\n\n" + missList;
    writeFileAtomically (o.table, t);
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
            std::printf ("slot %02d (%.0f min): ESR %.4f LB %.4f static %.2f/%.2f dB attack %.2f/%.2f ms release %.1f/%.1f ms: %s\n", slot,
                         c->trainSeconds / 60.0, m.esr, m.lbEsr, m.staticMeanDb, m.staticWorstDb, m.attackMs, m.refAttackMs, m.releaseMs,
                         m.refReleaseMs, misses (m).c_str());
        }
        if (! o.printOnly.empty())
            return 0;
        std::vector<SlotResult> results (numSlots);
        std::vector<LstmParameters> weights (numSlots);
        for (int slot = 0; slot < numSlots; ++slot)
        {
            for (int s = slot; s >= 0; s = parentSlot (s))
                if (auto c = loadBestOrLatest (o.folder, s))
                {
                    weights[static_cast<size_t> (slot)] = c->params;
                    results[static_cast<size_t> (slot)].source = s;
                    results[static_cast<size_t> (slot)].trainMinutes = s == slot ? c->trainSeconds / 60.0 : 0.0;
                    // Every table row is measured anew: a round's closing evaluation may predate a
                    // change of the held-out material or of the loss weighting.
                    break;
                }
            char name[64];
            std::snprintf (name, sizeof (name), "/modelJson%02d.json", slot);
            writeFileAtomically (o.models + name, modelJson (weights[static_cast<size_t> (slot)]));
        }
        std::printf ("wrote 60 model files to %s\n", o.models.c_str());
        writeForwardFixture (o, weights);

        if (o.evaluateModels)
        {
            std::atomic<int> next { 0 };
            std::vector<std::thread> workers;
            for (int t = 0; t < o.threads; ++t)
                workers.emplace_back ([&] {
                    for (int slot = next++; slot < numSlots; slot = next++)
                        results[static_cast<size_t> (slot)].metrics = evaluate (slot, weights[static_cast<size_t> (slot)]);
                });
            for (auto& w : workers)
                w.join();
        }
        writeTable (o, results);
        std::printf ("wrote %s\n", o.table.c_str());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "sorvane_export: %s\n", e.what());
        return 1;
    }
}
