#pragma once

#include <string>

namespace sorvane::training
{
constexpr int numSlots = 60;
constexpr int slotsPerFamily = 20;

enum class RateFamily { rate44k, rate48k, highRate };

// One trained model per combination; the plug-in picks the slot as
// base + 10 * (attack off) + 5 * (limit) + recovery.
struct SlotSetting
{
    RateFamily family = RateFamily::rate44k;
    bool fastAttack = true;
    bool limit = false;
    int recovery = 0; // 0..3 fixed release, fast to slow; 4 program-dependent
};

SlotSetting settingForSlot (int slot);
int slotForSetting (const SlotSetting& s);

// The slot whose weights seed a fine-tune of this one, or -1 for a slot trained from scratch.
int parentSlot (int slot);

// Sample rates the material of this family is generated at; streams alternate between them.
int numRates (RateFamily f);
double familyRate (RateFamily f, int index);

std::string describeSlot (int slot);
} // namespace sorvane::training
