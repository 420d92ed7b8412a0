#include "PresetScan.h"

#include "PresetBox.h"
#include "PresetFileIO.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace sorvane
{
namespace
{
namespace fs = std::filesystem;

const juce::String factoryCategory { "Factory" };

/** One entry of a listing, with its key in juce::File order: the name upper-cased
    (as a case-insensitive comparison of full paths sees it), then as it is. */
struct Entry
{
    juce::File file;
    std::string upperName;
    std::string name;

    bool operator< (const Entry& other) const
    {
        if (const int order = upperName.compare (other.upperName))
            return order < 0;
        return name < other.name;
    }
};

class FolderWalk
{
public:
    FolderWalk (const juce::File& folderToWalk, const juce::String& presetExtension, PresetScanLimits scanLimits)
        : folder (folderToWalk), extension (presetExtension), limits (scanLimits)
    {
        std::error_code error;
        rootReal = fs::canonical (toPath (folder), error);
        rootExists = ! error && fs::is_directory (rootReal, error);
    }

    PresetFolderScan run()
    {
        if (! rootExists)
            return {};

        PresetCategoryItem factory { factoryCategory, {}, {} };
        walk (folder, 0, &factory);

        if (! factory.presets.isEmpty())
            result.categories.insert (result.categories.begin(), std::move (factory));

        if (tooDeep)
            result.limitNote << "Folders more than " << limits.maxDepth
                             << " levels deep in the preset folder are not listed. ";
        if (tooMany)
            result.limitNote << "The preset folder holds more than " << limits.maxEntries
                             << " entries: only part of it is listed.";

        result.limitNote = result.limitNote.trim();
        return std::move (result);
    }

private:
    struct Listing
    {
        std::vector<Entry> folders, presets;
    };

    bool isInside (const fs::path& real) const
    {
        const auto& path = real.native();
        const auto& root = rootReal.native();
        const auto rootEndsWithSeparator = ! root.empty() && root.back() == '/';
        return path.size() > root.size() && path.compare (0, root.size(), root) == 0
               && (rootEndsWithSeparator || path[root.size()] == '/');
    }

    bool isPresetName (const juce::String& name) const { return name.endsWithIgnoreCase (extension); }

    Listing list (const juce::File& dir)
    {
        Listing listing;
        if (tooMany)
            return listing;

        const auto dirPath = dir.getFullPathName() + "/";
        std::error_code error;
        fs::directory_iterator it (toPath (dir), fs::directory_options::skip_permission_denied, error);

        for (; ! error && it != fs::directory_iterator(); it.increment (error))
        {
            if (++entriesSeen > limits.maxEntries)
            {
                tooMany = true;
                break;
            }

            const auto name = juce::String::fromUTF8 (it->path().filename().u8string().c_str());
            // Not getChildFile: a name such as "~x.rcp" would lead elsewhere.
            const auto entry = [&] { return Entry { juce::File (dirPath + name), name.toUpperCase().toStdString(), name.toStdString() }; };
            std::error_code typeError;

            if (it->is_symlink (typeError))
            {
                // Folders behind links are walked at their own place or not at all;
                // a linked file counts only when it stays inside the preset folder.
                const auto target = fs::canonical (it->path(), typeError);
                if (! typeError && isInside (target) && fs::is_regular_file (target, typeError) && isPresetName (name))
                    listing.presets.push_back (entry());
            }
            else if (it->is_directory (typeError))
            {
                listing.folders.push_back (entry());
            }
            else if (it->is_regular_file (typeError) && isPresetName (name))
            {
                listing.presets.push_back (entry());
            }
        }

        std::sort (listing.folders.begin(), listing.folders.end());
        std::sort (listing.presets.begin(), listing.presets.end());
        return listing;
    }

    /** Walks dir (depth levels below the preset folder); its own presets also go to ownCategory. */
    void walk (const juce::File& dir, int depth, PresetCategoryItem* ownCategory)
    {
        auto listing = list (dir);

        for (const auto& sub : listing.folders)
        {
            if (depth + 1 > limits.maxDepth)
            {
                tooDeep = true;
                break;
            }

            if (depth == 0)
            {
                PresetCategoryItem category { sub.file.getFileNameWithoutExtension(), {}, {} };
                walk (sub.file, 1, &category);
                if (! category.presets.isEmpty())
                    result.categories.push_back (std::move (category));
            }
            else
            {
                walk (sub.file, depth + 1, nullptr);
            }
        }

        for (auto& preset : listing.presets)
        {
            if (ownCategory != nullptr)
            {
                ownCategory->presets.add (preset.file.getFileNameWithoutExtension());
                ownCategory->indices.push_back ((int) result.presets.size());
            }
            result.presets.push_back (std::move (preset.file));
        }
    }

    const juce::File folder;
    const juce::String extension;
    const PresetScanLimits limits;
    fs::path rootReal;
    bool rootExists = false;
    int entriesSeen = 0;
    bool tooDeep = false;
    bool tooMany = false;
    PresetFolderScan result;
};
} // namespace

PresetFolderScan scanPresetFolder (const juce::File& folder, const juce::String& extension, PresetScanLimits limits)
{
    return FolderWalk (folder, extension, limits).run();
}

void collectAllPresets (const juce::File& folder, const juce::String& extension, std::vector<juce::File>& out)
{
    auto scan = scanPresetFolder (folder, extension);
    out.insert (out.end(), std::make_move_iterator (scan.presets.begin()), std::make_move_iterator (scan.presets.end()));
}

PresetCategoryList markCurrentPreset (const PresetFolderScan& scan, const juce::String& matchText)
{
    PresetCategoryList result { scan.categories, -1 };

    // Counting order (sub-folders in order, "Factory" last) is flat-list order,
    // so the last entry in it is the one with the highest index.
    for (const auto& category : scan.categories)
        for (int i = 0; i < category.presets.size(); ++i)
            if (category.presets[i] == matchText)
                result.currentIndex = juce::jmax (result.currentIndex, category.indices[(size_t) i]);

    return result;
}

PresetCategoryList scanPresetCategories (const juce::File& folder, const juce::String& extension, const juce::String& matchText)
{
    return markCurrentPreset (scanPresetFolder (folder, extension), matchText);
}

int findPresetIndex (const std::vector<juce::File>& flatList, const juce::String& name)
{
    const auto found = std::find_if (flatList.begin(), flatList.end(),
                                     [&] (const juce::File& f) { return f.getFileNameWithoutExtension() == name; });
    return found != flatList.end() ? (int) std::distance (flatList.begin(), found) : -1;
}

juce::String presetShownText (const ProcessorPresetManager& manager)
{
    const auto selection = manager.getSelection();
    return selection.modified ? selection.name + "*" : selection.name;
}

juce::String presetMatchText (const juce::String& shownText)
{
    return shownText.trimCharactersAtEnd ("*");
}

int getCurrentPresetIndex (const ProcessorPresetManager& manager)
{
    std::vector<juce::File> flatList;
    collectAllPresets (manager.presetFolder, manager.presetExtension, flatList);
    return findPresetIndex (flatList, manager.getSelection().name);
}

} // namespace sorvane
