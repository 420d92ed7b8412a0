// A slot whose own training could not make it sound ships a sibling's weights:
// the list is refused unless each sibling shares the slot's family, attack and
// ratio with a shorter recovery and keeps its own weights, and the embedded
// model files say the same as the list.
#include "model/EmbeddedModelMisses.h"

#include "carried_weights.h"
#include "slot_table.h"

#include <SorvaneModelData.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace training = sorvane::training;

TEST (CarriedWeights, OnlyAShorterRecoverySiblingThatKeepsItsOwnWeights)
{
    struct Case
    {
        const char* text;
        int carried; // slots carrying a sibling's weights, -1: refused
    };
    const Case cases[] = {
        { "", 0 },
        { "# comment only\n\n", 0 },
        { "9\t7   # 08 squeezes too\n", 1 }, // two recoveries down
        { "9\t8\n29\t28\n", 2 },             // one each, in two families
        { "9\t4\n", -1 },                    // a compress slot into a limit slot
        { "9\t29\n", -1 },                   // another rate family
        { "9\t19\n", -1 },                   // slow attack into a fast one
        { "7\t9\n", -1 },                    // a longer recovery
        { "5\t0\n", -1 },                    // recovery 0 has no shorter sibling
        { "9\t9\n", -1 },                    // itself
        { "9\t8\n8\t7\n", -1 },              // a chain of carries
        { "9\t8\n9\t7\n", -1 },              // listed twice
        { "9\n", -1 },                       // no sibling
        { "9\t8\t7\n", -1 },                 // trailing junk
        { "60\t59\n", -1 },                  // no such slot
        { "-1\t0\n", -1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.text);
        if (c.carried < 0)
        {
            EXPECT_THROW (training::parseCarriedWeights (c.text), std::runtime_error);
            continue;
        }
        const auto weightsOf = training::parseCarriedWeights (c.text);
        ASSERT_EQ (weightsOf.size(), static_cast<size_t> (training::numSlots));
        int carried = 0;
        for (int slot = 0; slot < training::numSlots; ++slot)
            carried += weightsOf[static_cast<size_t> (slot)] != slot ? 1 : 0;
        EXPECT_EQ (carried, c.carried);
    }
    const auto weightsOf = training::parseCarriedWeights ("9\t7\n");
    EXPECT_EQ (weightsOf[9], 7);
    EXPECT_EQ (weightsOf[8], 8);
}

TEST (CarriedWeights, ShippedModelFilesMatchTheList)
{
    // The list the evaluator read must itself be a valid one, and each carried
    // slot's embedded file must be its sibling's, byte for byte.
    std::string list;
    for (const auto& [slot, sibling] : sorvane::test::reached::carriedFrom)
        list += std::to_string (slot) + "\t" + std::to_string (sibling) + "\n";
    EXPECT_NO_THROW (training::parseCarriedWeights (list));
    const auto file = [] (int slot)
    {
        char name[32];
        std::snprintf (name, sizeof (name), "modelJson%02d_json", slot);
        int size = 0;
        const char* data = SorvaneModelData::getNamedResource (name, size);
        return data != nullptr ? std::string (data, static_cast<size_t> (size)) : std::string();
    };
    for (const auto& [slot, sibling] : sorvane::test::reached::carriedFrom)
    {
        SCOPED_TRACE (slot);
        ASSERT_FALSE (file (slot).empty());
        EXPECT_EQ (file (slot), file (sibling));
    }
}
