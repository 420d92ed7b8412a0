#pragma once

#include <juce_core/juce_core.h>

namespace sorvane
{
/**
    Why a name typed for a new preset cannot become a file lying directly in
    the user's preset folder, in words for the user; empty when it can.

    Refused: folder separators ("/" or "\"), the names "." and "..", a leading
    "~", control characters, and names too long for a file name once the
    extension is added. Blanks are kept as typed and are no reason to refuse.
*/
juce::String presetNameProblem (const juce::String& name, const juce::String& extension);

/** The longest file name, in UTF-8 bytes, that the file systems we run on accept. */
constexpr size_t kMaxFileNameBytes = 255;

} // namespace sorvane
