#pragma once

#include "PresetTestHome.h"
#include "presets/PresetCategory.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace sorvane::test
{
/** Builds a tree under root from entries such as "Bass/b.rcp" (a file),
    "Kits/" (a folder) and "User/loop -> ." (a link to a path: relative to
    root, absolute, or "~"). */
template <typename Entries>
void buildTree (const juce::File& root, const Entries& entries)
{
    root.createDirectory();

    for (const auto& item : entries)
    {
        const juce::String entry (item);
        if (entry.contains (" -> "))
        {
            const auto link = root.getChildFile (entry.upToFirstOccurrenceOf (" -> ", false, false));
            link.getParentDirectory().createDirectory();
            root.getChildFile (entry.fromFirstOccurrenceOf (" -> ", false, false)).createSymbolicLink (link, false);
        }
        else if (entry.endsWithChar ('/'))
        {
            root.getChildFile (entry).createDirectory();
        }
        else
        {
            writeBytes (root.getChildFile (entry), entry.toRawUTF8(), (size_t) entry.getNumBytesAsUTF8());
        }
    }
}

inline void buildTree (const juce::File& root, std::initializer_list<const char*> entries)
{
    buildTree<std::initializer_list<const char*>> (root, entries);
}

/** Real folders c00, c01 ... (levels of them), each with a preset and two
    links to the next: followed links would make 2^levels paths of it. */
inline juce::StringArray linkChain (int levels)
{
    juce::StringArray entries;
    for (int i = 0; i < levels; ++i)
    {
        const auto here = "c" + juce::String (i).paddedLeft ('0', 2);
        const auto next = "c" + juce::String (i + 1).paddedLeft ('0', 2);
        entries.add (here + "/p" + juce::String (i) + ".rcp");
        if (i + 1 < levels)
        {
            entries.add (here + "/a -> " + next);
            entries.add (here + "/b -> " + next);
        }
    }
    return entries;
}

/** d/d/d/... levels deep, a preset on every level. */
inline juce::StringArray deepTree (int levels)
{
    juce::StringArray entries;
    juce::String path;
    for (int i = 1; i <= levels; ++i)
    {
        path << "d/";
        entries.add (path + "p" + juce::String (i) + ".rcp");
    }
    return entries;
}

/** "Factory(a=2,b=3) Bass(x=0)" */
inline juce::String describe (const std::vector<PresetCategoryItem>& categories)
{
    juce::StringArray parts;
    for (const auto& category : categories)
    {
        juce::StringArray presets;
        for (int i = 0; i < category.presets.size(); ++i)
            presets.add (category.presets[i] + "=" + juce::String (category.indices[(size_t) i]));
        parts.add (category.name + "(" + presets.joinIntoString (",") + ")");
    }
    return parts.joinIntoString (" ");
}

/** The flat list as paths relative to root, joined by blanks. */
inline juce::String describe (const std::vector<juce::File>& flatList, const juce::File& root)
{
    juce::StringArray paths;
    for (const auto& file : flatList)
        paths.add (file.getRelativePathFrom (root));
    return paths.joinIntoString (" ");
}
} // namespace sorvane::test
