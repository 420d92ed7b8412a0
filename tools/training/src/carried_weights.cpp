/*
 * Turns a text table of "slot sibling" rows into, for each slot, the slot whose weights it ships.
 * Every slot first maps to itself, then each row overrides one entry after it is checked for form,
 * range, repetition and for naming a slot further down the shorter-recovery chain. A final pass
 * refuses any carry whose target carries another's weights itself. loadCarriedWeights only reads
 * the whole file and hands the text to the parser.
 */
#include "carried_weights.h"

#include "slot_table.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sorvane::training
{
namespace
{
bool isShorterRecoverySibling (int slot, int sibling)
{
    // Follows the chain of shorter-recovery siblings until a negative value ends it, so any slot
    // further down the chain is accepted, not only the next one.
    for (int s = shorterRecoverySibling (slot); s >= 0; s = shorterRecoverySibling (s))
        if (s == sibling)
            return true;
    return false;
}
} // namespace

std::vector<int> parseCarriedWeights (const std::string& text)
{
    std::vector<int> weightsOf (numSlots);
    for (int slot = 0; slot < numSlots; ++slot)
        weightsOf[static_cast<size_t> (slot)] = slot;
    std::istringstream is (text);
    std::string line;
    for (int lineNumber = 1; std::getline (is, line); ++lineNumber)
    {
        // When there is no '#', find gives npos and substr keeps the whole line.
        const auto hash = line.find ('#');
        std::istringstream row (line.substr (0, hash));
        int slot = -1, sibling = -1;
        std::string rest;
        if (! (row >> slot))
            continue; // blank or comment
        const auto fail = [lineNumber] (const std::string& why)
        { return std::runtime_error ("carried weights, line " + std::to_string (lineNumber) + ": " + why); };
        // If a third token can still be read, the row has too many fields and is refused.
        if (! (row >> sibling) || (row >> rest))
            throw fail ("expected \"slot<TAB>sibling\"");
        if (slot < 0 || slot >= numSlots || sibling < 0 || sibling >= numSlots)
            throw fail ("slot out of range");
        if (! isShorterRecoverySibling (slot, sibling))
            throw fail ("slot " + std::to_string (sibling) + " is not a shorter-recovery sibling of slot " + std::to_string (slot));
        // Duplicates are found because an untouched entry still equals its own slot.
        if (weightsOf[static_cast<size_t> (slot)] != slot)
            throw fail ("slot " + std::to_string (slot) + " listed twice");
        weightsOf[static_cast<size_t> (slot)] = sibling;
    }
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const int sibling = weightsOf[static_cast<size_t> (slot)];
        // Runs only after every row is read, since a chain can be formed by rows in any order.
        if (sibling != slot && weightsOf[static_cast<size_t> (sibling)] != sibling)
            throw std::runtime_error ("carried weights: slot " + std::to_string (slot) + " carries slot " + std::to_string (sibling)
                                      + ", which carries another's weights itself");
    }
    return weightsOf;
}

std::vector<int> loadCarriedWeights (const std::string& path)
{
    std::ifstream in (path);
    if (! in)
        throw std::runtime_error ("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return parseCarriedWeights (text.str());
}
} // namespace sorvane::training
