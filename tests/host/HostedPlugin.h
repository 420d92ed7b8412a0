#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The built plug-in binaries as a host loads them.
namespace sorvane::host
{
struct PluginFormatCase
{
    const char* label;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> make;
    juce::String fileOrIdentifier;
};

inline std::vector<PluginFormatCase> builtFormats()
{
    return {
        { "VST3", []
          { return std::make_unique<juce::VST3PluginFormat>(); },
          juce::File (SORVANE_VST3_PATH).getFullPathName() },
        { "LV2", []
          { return std::make_unique<juce::LV2PluginFormat>(); },
          "https://ardenvolt.example/plugins/sorvane" },
    };
}

/** A new instance of the built plug-in, or null. */
inline std::unique_ptr<juce::AudioPluginInstance> openBuilt (juce::AudioPluginFormat& format, const juce::String& fileOrId, double rate, int block)
{
    // LV2 hosts find bundles by scanning folders, not by file name.
    format.searchPathsForPlugins (juce::FileSearchPath (juce::File (SORVANE_LV2_PATH).getParentDirectory().getFullPathName()), false);

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, fileOrId);
    if (found.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], rate, block, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

/** A parameter by the name the host shows, or null. */
inline juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const char* name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}
} // namespace sorvane::host
