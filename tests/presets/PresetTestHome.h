#pragma once

#include "presets/PresetBox.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace sorvane::test
{
/** Points HOME at a new empty folder for one test (so the documents folder
    and the preset folder under it start missing), and puts it back after. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* previous = std::getenv ("HOME"))
            previousHome = previous;

        std::string path = "/tmp/sorvane-preset-home-XXXXXX";
        if (mkdtemp (path.data()) != nullptr)
            home = juce::File (path);

        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        setenv ("HOME", previousHome.c_str(), 1);

        std::error_code error; // remove_all never follows links, so link cycles are harmless
        std::filesystem::remove_all (home.getFullPathName().toStdString(), error);
    }

    const juce::File& folder() const { return home; }

    /** The preset folder that a processor made now would use. */
    juce::File presetFolder() const { return ProcessorPresetManager::defaultPresetFolder(); }

private:
    std::string previousHome;
    juce::File home;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** The bytes of a block, for comparing blocks that may both be empty:
    MemoryBlock's == then hands memcmp a null pointer. */
inline std::string asBytes (const juce::MemoryBlock& block)
{
    return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

inline void writeBytes (const juce::File& file, const void* data, size_t size)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (size > 0)
        out.write (data, size);
}

inline void writeBytes (const juce::File& file, const juce::MemoryBlock& block)
{
    writeBytes (file, block.getData(), block.getSize());
}

/** The names of everything in folder, hidden entries included, sorted. */
inline juce::StringArray entriesOf (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    return names;
}
} // namespace sorvane::test
