// Trains or resumes any set of slots. Slots trained from scratch come first;
// a slot fine-tuned from a parent starts once the parent has trained long
// enough; slots whose last evaluation passes every target are skipped.
#include "checkpoint.h"
#include "command_line.h"
#include "slot_list.h"
#include "slot_table.h"
#include "trainer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <malloc.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

using namespace sorvane::training;

namespace
{
// Guards stdout so that lines from several worker threads never interleave.
std::mutex logMutex;

void logLine (const std::string& s)
{
    const std::lock_guard<std::mutex> lock (logMutex);
    const std::time_t now = std::time (nullptr);
    char stamp[32];
    // The stamp uses UTC, from gmtime, and carries no date.
    std::strftime (stamp, sizeof (stamp), "%H:%M:%S", std::gmtime (&now));
    std::printf ("%s %s\n", stamp, s.c_str());
    // Flushing each line makes progress visible at once when output goes to a file or pipe.
    std::fflush (stdout);
}

// Defaults for every flag; main copies the training-related ones into the scheduler's
// TrainingConfig.
struct Options
{
    std::vector<int> slots = parseSlotList ("0-59");
    int threads = 1;
    double roundSeconds = 300.0;
    double hours = 1e6;
    double parentMinSeconds = 600.0;
    // Becomes maxStepsPerRound, where 0 leaves a round limited only by time.
    long long roundSteps = 0;
    int maxRounds = 0; // 0 = no limit
    bool chronoInit = true;
    int segmentAt44k = TrainingConfig {}.segmentAt44k;
    LossConfig loss; // for comparisons; the recipe's own values are the defaults
    float fineTuneLearningRate = TrainingConfig {}.fineTuneLearningRate;
    std::string folder = SORVANE_CHECKPOINT_DIR;
};

// Each flag takes its value only when the lambda runs, so switches such as --constant-forget-bias
// consume nothing. A bad number makes stoi or stod throw, and an unknown flag throws a usage text.
// Both reach main's handler and exit with status 1.
Options parse (int argc, char** argv)
{
    Options o;
    CommandLine args (argc, argv);
    while (args.next())
    {
        const std::string a = args.option();
        const auto value = [&args]
        { return args.value(); };
        if (a == "--slots")
            o.slots = parseSlotList (value());
        else if (a == "--threads")
            o.threads = std::max (1, std::stoi (value()));
        else if (a == "--round-seconds")
            o.roundSeconds = std::stod (value());
        else if (a == "--hours")
            o.hours = std::stod (value());
        else if (a == "--parent-min-seconds")
            o.parentMinSeconds = std::stod (value());
        else if (a == "--checkpoints")
            o.folder = value();
        else if (a == "--constant-forget-bias")
            o.chronoInit = false;
        else if (a == "--max-rounds")
            o.maxRounds = std::stoi (value());
        else if (a == "--round-steps")
            o.roundSteps = std::stoll (value());
        else if (a == "--segment")
            o.segmentAt44k = std::max (16, std::stoi (value()));
        else if (a == "--gain-weight")
            o.loss.gainWeight = std::stod (value());
        else if (a == "--unity-weight")
            o.loss.unityWeight = std::stod (value());
        else if (a == "--held-weight")
            o.loss.heldWeight = std::stod (value());
        else if (a == "--fine-tune-lr")
            o.fineTuneLearningRate = std::stof (value());
        else
            throw args.unknown ("sorvane_train [--slots 0-59] [--threads N] [--round-seconds S] [--hours H]"
                                " [--round-steps N] [--max-rounds N] [--segment SAMPLES] [--constant-forget-bias]"
                                " [--gain-weight W] [--unity-weight W] [--held-weight W] [--fine-tune-lr R]"
                                " [--parent-min-seconds S] [--checkpoints DIR]");
    }
    return o;
}

// Hands slots to worker threads one at a time. The choice is made from the checkpoints on disk,
// which are read again on every call, plus an in-memory set of slots now being trained.
class Scheduler
{
public:
    // Held as a set, so a slot listed twice is trained only once and is scanned in ascending
    // order.
    explicit Scheduler (const Options& o) : options (o), requested (o.slots.begin(), o.slots.end()) {}

    // -1: nothing to do now (try later); -2: finished.
    int next (Checkpoint& out)
    {
        // Choosing a slot and marking it busy happen under one lock, so two workers never get the
        // same slot.
        const std::lock_guard<std::mutex> lock (mutex);
        bool waiting = false;
        int best = -1;
        double bestSeconds = 0.0;
        std::optional<Checkpoint> bestCheckpoint;
        const Checkpoint* bestParent = nullptr;
        std::optional<Checkpoint> parentStore;
        for (int slot : requested)
        {
            if (busy.count (slot) != 0)
            {
                // A busy slot still has work, so the caller must retry instead of finishing.
                waiting = true;
                continue;
            }
            auto own = loadCheckpoint (options.folder, slot);
            // A slot is finished only when its last evaluation was made under the current recipe
            // and passes; older results do not count.
            if (own && own->evaluated && own->recipe == config.recipe && passes (own->lastMetrics))
                continue;
            // Training on the current recipe decides the order; a slot that starts
            // from scratch carries its whole subtree and gets three times the share.
            const double onRecipe = own && own->recipe == config.recipe ? own->recipeSeconds : 0.0;
            // A root slot counts as seeding others only while all of its training lies on the
            // current recipe. For example, such a slot with 900 s on the recipe ranks as 300 s,
            // ahead of a child slot with 400 s.
            const bool seedsOthers = parentSlot (slot) < 0 && (! own || own->trainSeconds <= own->recipeSeconds + 1.0);
            const double seconds = onRecipe / (seedsOthers ? 3.0 : 1.0);
            std::optional<Checkpoint> parent;
            // Only a slot without a checkpoint needs its parent; a slot that has one resumes from
            // its own weights.
            if (! own)
            {
                const int p = parentSlot (slot);
                if (p >= 0)
                {
                    parent = loadCheckpoint (options.folder, p);
                    const bool parentRequested = requested.count (p) != 0;
                    // A missing parent that is requested will appear later, so the child waits. A
                    // missing parent that is not requested leaves parent empty, and the child
                    // starts from scratch.
                    if (! parent && parentRequested)
                    {
                        waiting = true;
                        continue;
                    }
                    // Other rate families copy a 44.1 kHz model once it has trained twice as long.
                    const double needed = options.parentMinSeconds * (settingForSlot (slot).family == RateFamily::rate44k ? 1.0 : 2.0);
                    // A parent that already passes every target releases its children early. An
                    // unrequested parent is used at once, however long it has trained.
                    if (parent && parentRequested && parent->trainSeconds < needed
                        && ! (parent->evaluated && passes (parent->lastMetrics)))
                    {
                        waiting = true;
                        continue;
                    }
                }
            }
            // The strict comparison sends ties to the first slot scanned, which is the lowest
            // number.
            if (best < 0 || seconds < bestSeconds)
            {
                best = slot;
                bestSeconds = seconds;
                bestCheckpoint = std::move (own);
                parentStore = std::move (parent);
            }
        }
        if (best < 0)
            return waiting ? -1 : -2;
        // The slot stays busy until done is called, which main does after every round, whether it
        // succeeded or failed.
        busy.insert (best);
        if (bestCheckpoint)
        {
            out = std::move (*bestCheckpoint);
            // A new recipe fine-tunes the round that was exported, not the last one.
            if (out.recipe != config.recipe)
                if (auto exported = loadCheckpoint (options.folder, best, CheckpointKind::exported); exported
                                                                                                     || (exported = loadCheckpoint (options.folder, best, CheckpointKind::best)))
                {
                    // Only the weights and total time are taken from the exported or best round.
                    // trainRound's adoptRecipe then resets the optimiser state and epoch position
                    // for the new recipe.
                    out.params = exported->params;
                    out.trainSeconds = exported->trainSeconds;
                    logLine ("slot " + std::to_string (best) + " takes its best round into recipe " + std::to_string (config.recipe));
                }
        }
        else
        {
            // Points into parentStore, which lives until next returns. By then startCheckpoint has
            // already copied the weights it needs.
            bestParent = parentStore ? &*parentStore : nullptr;
            out = startCheckpoint (best, bestParent, config);
            logLine ("slot " + std::to_string (best) + (bestParent ? " fine-tuned from slot " + std::to_string (bestParent->slot) : " from scratch"));
        }
        return best;
    }

    // After release, the next call re-reads the slot's checkpoint and may hand it out again.
    void done (int slot)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        busy.erase (slot);
    }

    // A reference, so the Options object must outlive the scheduler.
    const Options& options;
    // main fills this in before any worker starts, and after that it is only read.
    TrainingConfig config;

private:
    std::mutex mutex;
    std::set<int> requested, busy;
};

std::string describe (const Checkpoint& c)
{
    const Metrics& m = c.lastMetrics;
    char line[200];
    // snprintf truncates anything past the 200-byte buffer instead of overflowing it.
    std::snprintf (line, sizeof (line), "slot %02d round %d (%.0f min, %.0f on recipe %d) shortfall %.2f: ", c.slot, c.rounds,
                   c.trainSeconds / 60.0, c.recipeSeconds / 60.0, c.recipe, shortfall (m));
    return line + misses (m);
}
} // namespace

int main (int argc, char** argv)
{
    // Each epoch allocates and frees a few hundred MB per thread (material,
    // targets, loss weights). Kept in the process instead of handed back to the
    // system, that memory is not faulted in page by page again, which took
    // about half of the time spent between epochs' training steps.
    mallopt (M_MMAP_MAX, 0);
    // With mmap disabled, large blocks also come from the heap, and the maximum trim threshold
    // keeps freed heap from being returned to the system.
    mallopt (M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    try
    {
        const Options options = parse (argc, argv);
        Scheduler scheduler (options);
        scheduler.config.maxStepsPerRound = options.roundSteps;
        scheduler.config.chronoInit = options.chronoInit;
        scheduler.config.segmentAt44k = options.segmentAt44k;
        scheduler.config.loss = options.loss;
        scheduler.config.fineTuneLearningRate = options.fineTuneLearningRate;
        // The default of 1e6 hours leaves the deadline effectively unreachable.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (options.hours * 3600.0);
        // Shared by all workers and counted when a round starts, so it caps started rounds, not
        // finished ones.
        std::atomic<int> roundsStarted { 0 };
        std::vector<std::thread> workers;
        for (int t = 0; t < options.threads; ++t)
            workers.emplace_back ([&]
                                  {
                for (;;)
                {
                    const double left = std::chrono::duration<double> (deadline - std::chrono::steady_clock::now()).count();
                    // Stopping with 30 s left, and giving a round at most left - 20 s, ends work
                    // before the deadline. With 45 s left and a 300 s round limit, the round gets
                    // 25 s.
                    if (left < 30.0 || (options.maxRounds > 0 && roundsStarted >= options.maxRounds))
                        return;
                    Checkpoint c;
                    const int slot = scheduler.next (c);
                    if (slot == -2)
                        return;
                    if (slot == -1)
                    {
                        // Nothing is ready yet, because slots are busy or parents are too young,
                        // so the worker polls again after 5 s.
                        std::this_thread::sleep_for (std::chrono::seconds (5));
                        continue;
                    }
                    ++roundsStarted;
                    // A failed round is logged and the slot is released, so one bad slot does not
                    // stop the worker. The slot can be scheduled again.
                    try
                    {
                        trainRound (c, std::min (options.roundSeconds, left - 20.0), scheduler.config, options.folder, logLine);
                        logLine (describe (c));
                    }
                    catch (const std::exception& e)
                    {
                        logLine ("slot " + std::to_string (slot) + " failed: " + e.what());
                    }
                    scheduler.done (slot);
                } });
        for (auto& w : workers)
            w.join();
        logLine ("finished");
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "sorvane_train: %s\n", e.what());
        return 1;
    }
}
