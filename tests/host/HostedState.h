#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace sorvane::test
{
/**
    One plug-in format as JUCE's hosting classes load it, and how the bytes
    the plug-in keeps travel inside that host's own state: VST3 keeps the
    component state (the plug-in's block and the wrapper's trailer) in an XML
    document, LV2 keeps the plug-in's block as base64 text in a Turtle document.
*/
struct HostedFormat
{
    const char* label;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> make;
    juce::String fileOrIdentifier;

    /** The bytes inside the host's state that the plug-in's wrapper reads. */
    std::function<juce::MemoryBlock (juce::AudioPluginInstance&)> pluginBytes;

    /** The host's state with the plug-in's bytes replaced by bytes. */
    std::function<juce::MemoryBlock (juce::AudioPluginInstance&, const juce::MemoryBlock& bytes)> withPluginBytes;

    /** The host's state with the wrapper's own text replaced by text (LV2 only). */
    std::function<juce::MemoryBlock (juce::AudioPluginInstance&, const juce::String& text)> withStateText;
};

namespace hosted
{
inline juce::MemoryBlock hostState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

inline juce::MemoryBlock vst3ComponentBytes (juce::AudioPluginInstance& instance)
{
    const auto state = hostState (instance);
    juce::MemoryBlock bytes;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        if (const auto* component = xml->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (component->getAllSubText());
    return bytes;
}

inline juce::MemoryBlock vst3WithComponentBytes (juce::AudioPluginInstance&, const juce::MemoryBlock& bytes)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (bytes.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

/** Where the wrapper's state text stands in the LV2 host's Turtle document. */
inline juce::Range<int> lv2TextRange (const juce::String& turtle)
{
    const auto key = turtle.indexOf ("sorvane:StateString>");
    const auto start = turtle.indexOfChar (key, '"') + 1;
    const auto end = turtle.indexOfChar (start, '"');
    return key < 0 || start <= 0 || end < start ? juce::Range<int>() : juce::Range<int> (start, end);
}

inline juce::MemoryBlock lv2WithText (juce::AudioPluginInstance& instance, const juce::String& text)
{
    const auto turtle = hostState (instance).toString();
    const auto range = lv2TextRange (turtle);
    const auto changed = turtle.replaceSection (range.getStart(), range.getLength(), text);
    return { changed.toRawUTF8(), changed.getNumBytesAsUTF8() };
}

inline juce::MemoryBlock lv2PluginBytes (juce::AudioPluginInstance& instance)
{
    const auto turtle = hostState (instance).toString();
    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (turtle.substring (lv2TextRange (turtle).getStart(), lv2TextRange (turtle).getEnd()));
    return bytes;
}
} // namespace hosted

inline std::vector<HostedFormat> hostedFormats()
{
    return {
        { "VST3", []
          { return std::make_unique<juce::VST3PluginFormat>(); },
          juce::File (SORVANE_VST3_PATH).getFullPathName(),
          hosted::vst3ComponentBytes,
          hosted::vst3WithComponentBytes,
          {} },
        { "LV2", []
          { return std::make_unique<juce::LV2PluginFormat>(); },
          "https://ardenvolt.example/plugins/sorvane",
          hosted::lv2PluginBytes,
          [] (juce::AudioPluginInstance& i, const juce::MemoryBlock& bytes)
          { return hosted::lv2WithText (i, bytes.toBase64Encoding()); },
          hosted::lv2WithText },
    };
}

/** Loads the plug-in as a host does; null when the format does not find it. */
inline std::unique_ptr<juce::AudioPluginInstance> openHosted (juce::AudioPluginFormat& format, const juce::String& fileOrId,
                                                              double rate = 48000.0, int block = 512)
{
    // LV2 hosts find bundles by scanning folders, not by file name.
    format.searchPathsForPlugins (juce::FileSearchPath (juce::File (SORVANE_LV2_PATH).getParentDirectory().getFullPathName()), false);

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, fileOrId);
    if (found.isEmpty())
        return nullptr;

    juce::String error;
    return format.createInstanceFromDescription (*found[0], rate, block, error);
}
} // namespace sorvane::test
