#pragma once

#include "slot_metrics.h"

#include <string>
#include <vector>

namespace sorvane::training
{
// Where an exported model came from (written by sorvane_export next to the models).
struct ModelSource
{
    int weightsOf = -1; // slot whose checkpoint gave the weights, -1 = untrained
    double trainMinutes = 0.0;
    int recipe = 0;
    double recipeMinutes = 0.0;
};

std::string formatSources (const std::vector<ModelSource>& sources);
std::vector<ModelSource> parseSources (const std::string& text); // numSlots entries; missing rows stay untrained

// tools/training/MODELS.md: how it was measured, the targets, a table per slot
// and one per slot and drive, and the misses in plain words.
std::string modelTable (const std::vector<Metrics>& metrics, const std::vector<ModelSource>& sources, int currentRecipe,
                        const std::string& stamp);
// tests/model/EmbeddedModelMisses.h: for the behaviour tests of the embedded
// models, what each model reaches where it misses one of their targets (the
// worst of the rates it runs at, rounded up), at the default drive and Drive 1.0,
// and which slots ship a sibling's weights. `metrics` run the model as the
// plug-in runs it, `bare` as the tests run it (from zero, unguarded): the
// tests' readings are the worse of both; the plug-in's own readings (the law,
// onsets after a rest, the start-up) are taken at every drive.
std::string missesHeader (const std::vector<Metrics>& metrics, const std::vector<Metrics>& bare, const std::vector<ModelSource>& sources);
} // namespace sorvane::training
