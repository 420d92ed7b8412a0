/*
 * Checks that presetNameProblem accepts a name only while the name plus its extension takes at
 * most 255 bytes of UTF-8, and reports a problem from the 256th byte on.
 */
#include "presets/PresetNameCheck.h"

#include <gtest/gtest.h>

TEST (PresetNameCheck, LongestNameThatFitsAFileName)
{
    const juce::String ext (".rcp");
    // 251 letters plus the four bytes of ".rcp" make 255 bytes and are accepted; one more letter
    // makes 256 and is refused.
    EXPECT_TRUE (sorvane::presetNameProblem (juce::String::repeatedString ("a", 251), ext).isEmpty());
    EXPECT_FALSE (sorvane::presetNameProblem (juce::String::repeatedString ("a", 252), ext).isEmpty());

    // Counted in UTF-8 bytes: each of these takes two.
    const auto accented = juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0xe9), 125);
    // 125 two-byte characters and one "a" make 251 bytes, 255 with the extension; a second "a"
    // reaches 256.
    EXPECT_TRUE (sorvane::presetNameProblem (accented + "a", ext).isEmpty());
    EXPECT_FALSE (sorvane::presetNameProblem (accented + "aa", ext).isEmpty());
}
