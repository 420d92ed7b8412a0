#include "PresetScan.h"

#include "PresetBox.h"
#include "PresetFileIO.h"

#include <algorithm>
#include <map>
#include <string>

namespace sorvane
{
namespace
{
bool comesBefore (const juce::File& a, const juce::File& b)
{
    const auto& pathA = a.getFullPathName();
    const auto& pathB = b.getFullPathName();

    if (const int order = pathA.compareIgnoreCase (pathB))
        return order < 0;

    return pathA.compare (pathB) < 0; // names differing only in case: still one fixed order
}

std::vector<juce::File> listSorted (const juce::File& folder, int whatToLookFor)
{
    std::vector<juce::File> entries;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", whatToLookFor))
        entries.push_back (entry.getFile());

    std::sort (entries.begin(), entries.end(), comesBefore);
    return entries;
}

std::string realPathOf (const juce::File& folder)
{
    std::error_code error;
    const auto path = std::filesystem::canonical (toPath (folder), error);
    return error ? folder.getFullPathName().toStdString() : path.string();
}

void collectBelow (const juce::File& folder, const juce::String& extension,
                   std::vector<juce::File>& out, std::vector<std::string>& walked)
{
    walked.push_back (realPathOf (folder));

    for (const auto& subFolder : listPresetSubFolders (folder))
        if (std::find (walked.begin(), walked.end(), realPathOf (subFolder)) == walked.end())
            collectBelow (subFolder, extension, out, walked);

    for (auto& preset : listPresetFiles (folder, extension))
        out.push_back (std::move (preset));

    walked.pop_back();
}
} // namespace

std::vector<juce::File> listPresetSubFolders (const juce::File& folder)
{
    return listSorted (folder, juce::File::findDirectories);
}

std::vector<juce::File> listPresetFiles (const juce::File& folder, const juce::String& extension)
{
    auto files = listSorted (folder, juce::File::findFiles);
    files.erase (std::remove_if (files.begin(), files.end(),
                                 [&] (const juce::File& f) { return ! f.getFileName().endsWithIgnoreCase (extension); }),
                 files.end());
    return files;
}

void collectAllPresets (const juce::File& folder, const juce::String& extension, std::vector<juce::File>& out)
{
    std::vector<std::string> walked;
    collectBelow (folder, extension, out, walked);
}

PresetCategoryList scanPresetCategories (const juce::File& folder, const juce::String& extension, const juce::String& matchText)
{
    // Indices come from the flat list itself, so that a pick always loads the
    // preset shown even where deeper folders put extra entries before it.
    std::vector<juce::File> flatList;
    collectAllPresets (folder, extension, flatList);

    std::map<juce::String, int> flatIndexOf;
    for (int i = (int) flatList.size(); --i >= 0;)
        flatIndexOf[flatList[(size_t) i].getFullPathName()] = i;

    PresetCategoryList result;

    const auto fill = [&] (const juce::String& name, const juce::File& categoryFolder)
    {
        PresetCategoryItem category { name, {}, {} };

        for (const auto& preset : listPresetFiles (categoryFolder, extension))
        {
            const auto found = flatIndexOf.find (preset.getFullPathName());
            const int index = found != flatIndexOf.end() ? found->second : -1;
            const auto presetName = preset.getFileNameWithoutExtension();

            category.presets.add (presetName);
            category.indices.push_back (index);

            if (index >= 0 && presetName == matchText)
                result.currentIndex = index;
        }

        return category;
    };

    // A link to the preset folder itself is no category: the flat list skips it too.
    const auto folderPath = realPathOf (folder);

    for (const auto& subFolder : listPresetSubFolders (folder))
        if (realPathOf (subFolder) != folderPath)
            if (auto category = fill (subFolder.getFileNameWithoutExtension(), subFolder); ! category.presets.isEmpty())
                result.categories.push_back (std::move (category));

    if (auto factory = fill ("Factory", folder); ! factory.presets.isEmpty())
        result.categories.insert (result.categories.begin(), std::move (factory));

    return result;
}

int findPresetIndex (const std::vector<juce::File>& flatList, const juce::String& name)
{
    const auto found = std::find_if (flatList.begin(), flatList.end(),
                                     [&] (const juce::File& f) { return f.getFileNameWithoutExtension() == name; });
    return found != flatList.end() ? (int) std::distance (flatList.begin(), found) : -1;
}

juce::String presetShownText (const ProcessorPresetManager& manager)
{
    const auto& state = manager.valueTreeState->state;
    auto text = state[manager.currentPresetId].toString();

    if ((bool) state[manager.presetModifiedId])
        text << "*";

    return text;
}

juce::String presetMatchText (const juce::String& shownText)
{
    return shownText.trimCharactersAtEnd ("*");
}

int getCurrentPresetIndex (const ProcessorPresetManager& manager)
{
    std::vector<juce::File> flatList;
    collectAllPresets (manager.presetFolder, manager.presetExtension, flatList);
    return findPresetIndex (flatList, manager.valueTreeState->state[manager.currentPresetId].toString());
}

} // namespace sorvane
