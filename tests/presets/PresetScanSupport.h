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
