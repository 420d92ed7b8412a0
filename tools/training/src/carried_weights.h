#pragma once

#include <string>
#include <vector>

namespace sorvane::training
{
// tools/training/carried_weights.tsv: the slots that ship a sibling's weights
// because their own training could not make them sound. A row "slot<TAB>sibling"
// may only name a sibling of the same family, attack and ratio with a shorter
// recovery that keeps its own weights; anything else is refused, so a typo
// cannot put a compressor's weights into a limiter or chain one carry onto another.
// Returns numSlots entries: the slot whose weights each slot ships (itself if none).
std::vector<int> parseCarriedWeights (const std::string& text);
std::vector<int> loadCarriedWeights (const std::string& path); // throws when it cannot be read
} // namespace sorvane::training
