#pragma once

#include <string>
#include <vector>

namespace sorvane::training
{
// Parses "0-19,25,40-44" into slot numbers; throws on anything out of 0..59.
std::vector<int> parseSlotList (const std::string& text);
} // namespace sorvane::training
