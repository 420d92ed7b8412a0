/*
 * Checks a typed preset name against the file-name rules of the preset folder and returns a
 * message for the user.
 */
#include "PresetNameCheck.h"

namespace sorvane
{
namespace
{
// Covers C0 controls below 0x20, DEL at 0x7f and the C1 range 0x80 to 0x9f.
bool isControlCharacter (juce::juce_wchar c) noexcept
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}
} // namespace

juce::String presetNameProblem (const juce::String& name, const juce::String& extension)
{
    // Both separators everywhere: a preset folder may be shared between systems.
    if (name.containsAnyOf ("/\\"))
        return "A preset name cannot contain \"/\" or \"\\\".";

    if (name == "." || name == "..")
        return "\".\" and \"..\" cannot be preset names.";

    if (name.startsWithChar ('~'))
        return "A preset name cannot begin with \"~\".";

    for (auto c : name)
        if (isControlCharacter (c))
            return "A preset name cannot contain control characters.";

    // Counts UTF-8 bytes with the extension: with ".rcp", 251 ASCII characters make 255 and pass,
    // while 252 are refused.
    if ((name + extension).getNumBytesAsUTF8() > kMaxFileNameBytes)
        return "This preset name is too long. Please choose a shorter one.";

    return {};
}

} // namespace sorvane
