#include "PresetScan.h"

#include "PresetBox.h"
#include "PresetFileIO.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

namespace sorvane
{
namespace
{
namespace fs = std::filesystem;

const juce::String factoryCategory { "Factory" };

/** File systems stamp changes with a coarse clock (a few ms; seconds on some):
    a folder changed this recently may change again under the same stamp, so a
    walk that met one is not reused. */
constexpr auto kSettleTime = std::chrono::seconds (2);

/** One entry of a listing: its name, and its key in juce::File order (the
    name upper-cased, as a case-insensitive comparison of full paths sees it,
    then the name as it is). A folder also carries where it really is. */
struct Entry
{
    juce::String name;
    std::string upperName;
    std::string rawName;
    fs::path real = {};
    bool isLink = false;

    bool operator<(const Entry& other) const
    {
        if (const int order = upperName.compare (other.upperName))
            return order < 0;
        return rawName < other.rawName;
    }
};

bool isAscii (const std::string& text)
{
    return std::all_of (text.begin(), text.end(), [] (char c)
                        { return (unsigned char) c < 0x80; });
}

Entry makeEntry (std::string rawName)
{
    auto name = juce::String::fromUTF8 (rawName.c_str(), (int) rawName.size());
    auto upper = rawName;

    if (isAscii (rawName))
        std::transform (upper.begin(), upper.end(), upper.begin(), [] (char c)
                        { return c >= 'a' && c <= 'z' ? (char) (c - 'a' + 'A') : c; });
    else
        upper = name.toUpperCase().toStdString();

    return { std::move (name), std::move (upper), std::move (rawName) };
}

/** Whether inner is outer or lies inside it; both are canonical. */
bool holds (const fs::path& outer, const fs::path& inner)
{
    const auto& o = outer.native();
    const auto& i = inner.native();
    if (i.compare (0, o.size(), o) != 0)
        return false;
    return i.size() == o.size() || (! o.empty() && o.back() == '/') || i[o.size()] == '/';
}

/** The name without its extension, as juce::File::getFileNameWithoutExtension
    gives it: a leading '.' starts no extension. */
juce::String withoutExtension (const juce::String& name)
{
    const auto dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

class FolderWalk
{
public:
    FolderWalk (const juce::File& folderToWalk, const juce::String& presetExtension, PresetScanLimits scanLimits)
        : folder (folderToWalk), extension (presetExtension), limits (scanLimits),
          asciiExtension (isAscii (presetExtension.toStdString())),
          asciiExtensionUpper (presetExtension.toUpperCase().toStdString())
    {
        std::error_code error;
        rootReal = fs::canonical (toPath (folder), error);
        rootExists = ! error && fs::is_directory (rootReal, error);
    }

    /** The folders walked and their modification times, when the walk may be
        reused while none of them changes. */
    std::optional<std::vector<std::pair<fs::path, fs::file_time_type>>> reuseCondition() const
    {
        if (! reusable || ! rootExists || tooMany)
            return std::nullopt;
        return walkedFolders;
    }

    PresetFolderScan run()
    {
        if (! rootExists)
            return {};

        PresetCategoryItem factory { factoryCategory, {}, {} };
        walk (folder.getFullPathName(), rootReal, 0, &factory);

        if (! factory.presets.isEmpty())
            result.categories.insert (result.categories.begin(), std::move (factory));

        if (tooDeep)
            result.limitNote << "Folders more than " << limits.maxDepth
                             << " levels deep in the preset folder are not listed. ";
        if (tooMany)
            result.limitNote << "The preset folder holds more than " << limits.maxEntries
                             << " entries: only part of it is listed.";

        result.limitNote = result.limitNote.trim();
        result.work.entriesVisited = entriesSeen;
        return std::move (result);
    }

private:
    /** An entry that is neither a preset nor a folder to walk, with why. */
    struct Other
    {
        Entry entry;
        SubFolderVerdict verdict;
        juce::String target;
    };

    struct Listing
    {
        std::vector<Entry> folders, presets;
        /** Kept for the preset folder's own listing only. */
        std::vector<Other> others;
    };

    /** Whether a listed folder is walked, or why not: each real folder is
        walked once; a link that leads into the preset folder, or to a folder
        holding it or the link, would walk a folder again or go round. */
    SubFolderVerdict enterVerdict (const Entry& sub, const fs::path& hereReal) const
    {
        if (sub.isLink)
        {
            if (holds (rootReal, sub.real))
                return SubFolderVerdict::linkIntoPresetFolder;
            if (holds (sub.real, rootReal) || holds (sub.real, hereReal))
                return SubFolderVerdict::linkAroundPresetFolder;
        }

        return walked.count (sub.real.native()) != 0 ? SubFolderVerdict::alreadyWalked
                                                     : SubFolderVerdict::walked;
    }

    /** Why a link that canonical() could not resolve leads nowhere. */
    static SubFolderVerdict unresolvedLinkVerdict (const std::error_code& error)
    {
        if (error == std::errc::too_many_symbolic_link_levels)
            return SubFolderVerdict::linkLoop;
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
            return SubFolderVerdict::linkDangling;
        return SubFolderVerdict::linkUnreadable;
    }

    static juce::String pathText (const fs::path& path)
    {
        const auto text = path.u8string();
        return juce::String::fromUTF8 (text.c_str(), (int) text.size());
    }

    /** Whether a name ends in the extension, in any case. */
    bool hasExtension (const std::string& name) const
    {
        if (! asciiExtension)
            return juce::String::fromUTF8 (name.c_str(), (int) name.size()).endsWithIgnoreCase (extension);

        const auto& ext = asciiExtensionUpper;
        return name.size() >= ext.size()
               && std::equal (ext.begin(), ext.end(), name.end() - (std::ptrdiff_t) ext.size(),
                              [] (char e, char c)
                              { return e == (c >= 'a' && c <= 'z' ? (char) (c - 'a' + 'A') : c); });
    }

    Listing list (const juce::String& dirPath, const fs::path& dirReal, bool keepOthers)
    {
        Listing listing;
        if (tooMany)
            return listing;

        ++result.work.foldersListed;

        // Taken before listing: a change made while listing shows as a later time.
        const auto path = fs::u8path (dirPath.toStdString());
        std::error_code error;
        const auto modified = fs::last_write_time (path, error);
        if (error || modified >= scanStart - kSettleTime)
            reusable = false;
        else
            walkedFolders.push_back ({ path, modified });

        fs::directory_iterator it (path, fs::directory_options::skip_permission_denied, error);

        for (; ! error && it != fs::directory_iterator(); it.increment (error))
        {
            if (entriesSeen == limits.maxEntries)
            {
                tooMany = true;
                break;
            }
            ++entriesSeen;

            auto rawName = it->path().filename().u8string();
            const auto isPreset = [&]
            { return hasExtension (rawName); };
            std::error_code typeError;

            const auto other = [&] (SubFolderVerdict verdict, juce::String target = {})
            {
                if (keepOthers)
                    listing.others.push_back ({ makeEntry (std::move (rawName)), verdict, std::move (target) });
            };

            if (it->is_symlink (typeError))
            {
                reusable = false; // a link's target may change without its folder changing

                // Dangling links and links to anything but folders and regular files are nothing.
                auto target = fs::canonical (it->path(), typeError);
                if (typeError)
                {
                    std::error_code readError;
                    other (unresolvedLinkVerdict (typeError), pathText (fs::read_symlink (it->path(), readError)));
                    continue;
                }

                if (fs::is_directory (target, typeError))
                {
                    auto entry = makeEntry (std::move (rawName));
                    entry.real = std::move (target);
                    entry.isLink = true;
                    listing.folders.push_back (std::move (entry));
                }
                else if (fs::is_regular_file (target, typeError) && isPreset())
                {
                    listing.presets.push_back (makeEntry (std::move (rawName)));
                }
                else
                {
                    other (SubFolderVerdict::linkToNonFolder, pathText (target));
                }
            }
            else if (it->is_directory (typeError))
            {
                auto entry = makeEntry (rawName);
                entry.real = dirReal / rawName;
                listing.folders.push_back (std::move (entry));
            }
            else if (it->is_regular_file (typeError) && isPreset())
            {
                listing.presets.push_back (makeEntry (std::move (rawName)));
            }
            else
            {
                other (SubFolderVerdict::notAFolder);
            }
        }

        std::sort (listing.folders.begin(), listing.folders.end());
        std::sort (listing.presets.begin(), listing.presets.end());
        return listing;
    }

    /** Walks the folder at dirPath, really at dirReal (depth levels below the
        preset folder); its own presets also go to ownCategory. Paths are built,
        not parsed: the listing gives plain names, and getChildFile would take
        "~x" or ".." as a path. Presets keep the path they were reached by, so
        a preset behind a link is the file at that path. True when no limit
        cut its own listing short. */
    bool walk (const juce::String& dirPath, const fs::path& dirReal, int depth, PresetCategoryItem* ownCategory)
    {
        walked.insert (dirReal.native());
        const auto listing = list (dirPath, dirReal, depth == 0);
        const auto listedWhole = ! tooMany;
        const auto prefix = dirPath.endsWithChar ('/') ? dirPath : dirPath + "/";

        // The preset folder's own entries keep how they were taken: a save
        // asks this of the folder it would write into.
        const auto note = [&] (const Entry& entry, SubFolderVerdict verdict, juce::String target)
        {
            if (depth == 0)
                result.subFolders.push_back ({ entry.name, juce::File::createFileWithoutCheckingPath (prefix + entry.name),
                                               verdict, std::move (target) });
        };

        for (const auto& other : listing.others)
            note (other.entry, other.verdict, other.target);

        for (const auto& sub : listing.folders)
        {
            const auto target = sub.isLink ? pathText (sub.real) : juce::String();

            if (const auto verdict = enterVerdict (sub, dirReal); verdict != SubFolderVerdict::walked)
            {
                note (sub, verdict, target);
                continue;
            }

            if (depth + 1 > limits.maxDepth)
            {
                tooDeep = true;
                note (sub, SubFolderVerdict::cutByLimit, target);
                break;
            }

            if (depth == 0)
            {
                PresetCategoryItem category { withoutExtension (sub.name), {}, {} };
                const auto whole = walk (prefix + sub.name, sub.real, 1, &category);
                note (sub, whole ? SubFolderVerdict::walked : SubFolderVerdict::cutByLimit, target);
                if (! category.presets.isEmpty())
                    result.categories.push_back (std::move (category));
            }
            else
            {
                walk (prefix + sub.name, sub.real, depth + 1, nullptr);
            }
        }

        for (const auto& preset : listing.presets)
        {
            if (ownCategory != nullptr)
            {
                ownCategory->presets.add (withoutExtension (preset.name));
                ownCategory->indices.push_back ((int) result.presets.size());
            }
            result.presets.push_back (juce::File::createFileWithoutCheckingPath (prefix + preset.name));
        }

        return listedWhole;
    }

    const juce::File folder;
    const juce::String extension;
    const PresetScanLimits limits;
    const fs::file_time_type scanStart = fs::file_time_type::clock::now();
    bool reusable = true;
    std::vector<std::pair<fs::path, fs::file_time_type>> walkedFolders;
    const bool asciiExtension;
    const std::string asciiExtensionUpper;
    fs::path rootReal;
    bool rootExists = false;
    std::unordered_set<std::string> walked; // real paths
    int entriesSeen = 0;
    bool tooDeep = false;
    bool tooMany = false;
    PresetFolderScan result;
};
} // namespace

namespace
{
/** The last walk, reused while every folder it walked still has the time it had. */
struct ScanCache
{
    std::mutex lock;
    juce::String folder, extension;
    PresetScanLimits limits;
    std::vector<std::pair<fs::path, fs::file_time_type>> walkedFolders;
    PresetFolderScan scan;
    bool valid = false;

    bool holds (const juce::File& f, const juce::String& ext, PresetScanLimits l) const
    {
        if (! valid || folder != f.getFullPathName() || extension != ext || limits.maxDepth != l.maxDepth || limits.maxEntries != l.maxEntries)
            return false;

        for (const auto& [path, time] : walkedFolders)
        {
            std::error_code error;
            if (fs::last_write_time (path, error) != time || error)
                return false;
        }
        return true;
    }
};

ScanCache& scanCache()
{
    static ScanCache cache;
    return cache;
}
} // namespace

PresetFolderScan scanPresetFolder (const juce::File& folder, const juce::String& extension, PresetScanLimits limits)
{
    // With thousands of presets a walk takes tens of milliseconds; the folders'
    // times tell in far less whether the last one still holds.
    auto& cache = scanCache();
    {
        const std::lock_guard<std::mutex> lock (cache.lock);
        if (cache.holds (folder, extension, limits))
        {
            auto reused = cache.scan;
            reused.work = { true, 0, 0 };
            return reused;
        }
    }

    FolderWalk walk (folder, extension, limits);
    auto scan = walk.run();

    if (const auto condition = walk.reuseCondition())
    {
        const std::lock_guard<std::mutex> lock (cache.lock);
        cache.folder = folder.getFullPathName();
        cache.extension = extension;
        cache.limits = limits;
        cache.walkedFolders = *condition;
        cache.scan = scan;
        cache.valid = true;
    }

    return scan;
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

juce::String presetCategoryOf (const juce::File& preset, const juce::File& presetFolder)
{
    const auto parent = preset.getParentDirectory();

    if (parent == presetFolder)
        return factoryCategory;

    if (parent.getParentDirectory() == presetFolder)
        return parent.getFileNameWithoutExtension();

    return {};
}

int findPresetIndex (const std::vector<juce::File>& flatList, const juce::String& name)
{
    const auto found = std::find_if (flatList.begin(), flatList.end(),
                                     [&] (const juce::File& f)
                                     { return f.getFileNameWithoutExtension() == name; });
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
