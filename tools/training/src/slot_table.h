#pragma once

// The plug-in's own slot formula, so that a model is trained for the slot the plug-in picks.
#include "../../../source/model/ModelSlotRule.h"

#include <string>

namespace sorvane::training
{
constexpr int numSlots = sorvane::kNumTrainedModels;
constexpr int slotsPerFamily = sorvane::kModelsPerFamily;

enum class RateFamily
{
    rate44k,
    rate48k,
    highRate
};

// One trained model per combination, in the plug-in's slot order (ModelSlotRule.h).
struct SlotSetting
{
    RateFamily family = RateFamily::rate44k;
    bool fastAttack = true;
    bool limit = false;
    int recovery = 0; // 0..3 fixed release, fast to slow; 4 program-dependent
};

SlotSetting settingForSlot (int slot);
int slotForSetting (const SlotSetting& s);

// The compress setting with a limit slot's rate, attack and recovery.
int compressTwinOf (int slot);

// The same family, attack and ratio with the next shorter recovery, or -1 at recovery 0.
int shorterRecoverySibling (int slot);

// The slot whose weights seed a fine-tune of this one, or -1 for a slot trained from scratch.
int parentSlot (int slot);

// Sample rates the material of this family is generated at; streams alternate between them.
int numRates (RateFamily f);
double familyRate (RateFamily f, int index);

std::string describeSlot (int slot);
} // namespace sorvane::training
