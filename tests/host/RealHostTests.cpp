/*
 * Opens the built Sorvane plug-in through JUCE's VST3 and LV2 hosting formats, with one
 * parameterised case per format. Each case checks what a host sees: the plug-in's name, its
 * parameter names against the golden list, the normalised defaults, and that state saved from one
 * instance restores into a second. open() scans the LV2 bundle's folder, takes the first
 * description found and instantiates it at 48 kHz with 512-sample blocks. byName() finds
 * parameters by display name.
 */
#include "helpers/GoldenParameters.h"
#include "helpers/TestHome.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Loads the plug-in binaries as a host would and checks what a host sees.

namespace
{
struct Format
{
    const char* label;
    // When false, only each golden name's presence is checked, not its index.
    bool keepsOrder; // LV2 hosts list parameters by URI, not in the plug-in's order
    // A factory, so each case builds its own format object.
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> make;
    juce::String fileOrIdentifier;
};

std::vector<Format> formats()
{
    return {
        { "VST3", true, []
          { return std::make_unique<juce::VST3PluginFormat>(); },
          juce::File (SORVANE_VST3_PATH).getFullPathName() },
        { "LV2", false, []
          { return std::make_unique<juce::LV2PluginFormat>(); },
          "https://ardenvolt.example/plugins/sorvane" },
    };
}

// Linear search over names read up to 100 characters; returns the first match, or nullptr if none
// matches.
juce::AudioProcessorParameter* byName (juce::AudioPluginInstance& instance, const char* name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

// The search path is set on every call, whichever format is passed, and only the first description
// found is used. It returns nullptr when nothing is found; a creation error is recorded as a test
// failure, and the call still returns whatever createInstanceFromDescription gave.
std::unique_ptr<juce::AudioPluginInstance> open (juce::AudioPluginFormat& format, const juce::String& fileOrId)
{
    // LV2 hosts find bundles by scanning folders, not by file name.
    format.searchPathsForPlugins (juce::FileSearchPath (juce::File (SORVANE_LV2_PATH).getParentDirectory().getFullPathName()), false);

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, fileOrId);
    if (found.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}
} // namespace

class RealHost : public ::testing::TestWithParam<int>
{};

TEST_P (RealHost, SeesSorvaneWithItsParametersAndMovesStateBetweenInstances)
{
    // GetParam() indexes formats(), so the instantiated values must stay within its size.
    const auto spec = formats()[(size_t) GetParam()];
    SCOPED_TRACE (spec.label);
    auto format = spec.make();

    auto first = open (*format, spec.fileOrIdentifier);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getName(), "Sorvane");

    // Each wrapper adds its own bypass parameter to ours.
    const auto& params = first->getParameters();
    // 34 is the 33 golden names checked below plus one more.
    ASSERT_EQ (params.size(), 34);
    for (int i = 0; i < 33; ++i)
    {
        const char* name = sorvane::test::kGoldenParameters[i].name;
        ASSERT_NE (byName (*first, name), nullptr) << name;
        if (spec.keepsOrder)
            EXPECT_EQ (params[i]->getName (100), name) << i;
    }

    // Defaults as the host sees them (normalised).
    EXPECT_NEAR (byName (*first, "Drive")->getValue(), 0.0f, 1e-6f);
    EXPECT_NEAR (byName (*first, "Output")->getValue(), 0.5f, 1e-6f);
    EXPECT_NEAR (byName (*first, "Drive Type")->getValue(), 0.5f, 1e-6f);
    EXPECT_NEAR (byName (*first, "Power Switch")->getValue(), 1.0f, 1e-6f);
    EXPECT_NEAR (byName (*first, "Ultra Mode")->getValue(), 0.0f, 1e-6f);
    EXPECT_NEAR (byName (*first, "Low Mids Bandwidth")->getValue(), 0.5f, 1e-4f);

    // Output moves off its checked 0.5 default, so a restore that left defaults in place would
    // fail the final checks.
    byName (*first, "Output")->setValueNotifyingHost (0.25f);
    byName (*first, "Low Shelf Filter")->setValueNotifyingHost (0.75f);

    first->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    first->processBlock (buffer, midi);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    EXPECT_GT (state.getSize(), 0u);
    first->releaseResources();

    // The second instance comes from the same format object; only the saved block carries values
    // across.
    auto second = open (*format, spec.fileOrIdentifier);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    // LV2 reports restored values back to the host while it runs.
    second->prepareToPlay (48000.0, 512);
    second->processBlock (buffer, midi);
    second->releaseResources();

    EXPECT_NEAR (byName (*second, "Output")->getValue(), 0.25f, 1e-4f);
    EXPECT_NEAR (byName (*second, "Low Shelf Filter")->getValue(), 0.75f, 1e-4f);
}

// Test names follow the index order of formats().
INSTANTIATE_TEST_SUITE_P (Formats, RealHost, ::testing::Values (0, 1),
                          [] (const auto& info)
                          { return std::string (info.param == 0 ? "VST3" : "LV2"); });

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Constructed after gtest parses its arguments. The test home and JUCE initialiser live across
    // RUN_ALL_TESTS() and are destroyed in reverse order after it returns.
    const sorvane::test::ScopedTestHome home ("sorvane-host-home");
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
