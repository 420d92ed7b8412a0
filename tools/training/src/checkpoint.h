#pragma once

#include "lstm_model.h"
#include "slot_metrics.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sorvane::training
{
// Everything needed to continue a run exactly where it stopped: weights,
// Adam moments and step, the position in the deterministic material
// (epoch and segment; the material of an epoch is regenerated from its seed)
// and the recurrent state carried across segments.
struct Checkpoint
{
    int slot = 0;
    int initialisedFrom = -1; // parent slot the fine-tune started from, -1 = from scratch
    LstmParameters params;
    Eigen::VectorXf adamM = Eigen::VectorXf::Zero (LstmParameters::count);
    Eigen::VectorXf adamV = Eigen::VectorXf::Zero (LstmParameters::count);
    std::int64_t adamStep = 0;
    std::int64_t epoch = 0;
    std::int64_t segment = 0;
    LstmState state;
    double trainSeconds = 0.0;  // all training these weights have had
    int recipe = 0;             // material and loss the optimiser state belongs to (0: before recipes were numbered)
    double recipeSeconds = 0.0; // training on that recipe
    int rounds = 0;
    Metrics lastMetrics;
    bool evaluated = false; // lastMetrics were measured on exactly these weights
};

// Kind::latest is where training resumes; Kind::best keeps the round whose
// closing evaluation scored best (fewest faults, then lowest shortfall);
// Kind::exported is the round the shipped model file was written from (for a
// slot that carries a sibling's weights, its own round, set aside), kept so
// the files can be written again from the checkpoints alone.
enum class CheckpointKind
{
    latest,
    best,
    exported
};

std::string checkpointPath (const std::string& folder, int slot, CheckpointKind kind = CheckpointKind::latest);
std::optional<Checkpoint> loadCheckpoint (const std::string& folder, int slot, CheckpointKind kind = CheckpointKind::latest);
// Any checkpoint file of `slot` (a copy kept elsewhere); throws if it is missing or another slot's.
Checkpoint loadCheckpointFile (const std::string& path, int slot);
// Writes a temporary sibling, then renames it over the old file.
void saveCheckpoint (const std::string& folder, const Checkpoint& c, CheckpointKind kind = CheckpointKind::latest);
} // namespace sorvane::training
