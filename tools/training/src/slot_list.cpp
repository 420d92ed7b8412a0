/*
 * Turns a comma-separated list of single slots and inclusive ranges, such as "0-19,25", into slot
 * numbers in the order written, keeping duplicates and rejecting anything outside 0 to numSlots -
 * 1.
 */
#include "slot_list.h"

#include "slot_table.h"

#include <sstream>
#include <stdexcept>

namespace sorvane::training
{
std::vector<int> parseSlotList (const std::string& text)
{
    std::vector<int> slots;
    std::stringstream ss (text);
    std::string part;
    while (std::getline (ss, part, ','))
    {
        const auto dash = part.find ('-');
        const int lo = std::stoi (part.substr (0, dash));
        const int hi = dash == std::string::npos ? lo : std::stoi (part.substr (dash + 1));
        // A reversed range such as "5-3" is rejected here; a part with no digits before its dash,
        // or no digits at all, makes std::stoi throw instead.
        if (lo < 0 || hi >= numSlots || lo > hi)
            throw std::invalid_argument ("bad slot range: " + part);
        for (int s = lo; s <= hi; ++s)
            slots.push_back (s);
    }
    return slots;
}
} // namespace sorvane::training
