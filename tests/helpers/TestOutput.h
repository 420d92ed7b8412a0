#pragma once

#include <juce_core/juce_core.h>

namespace sorvane::test
{
/** The folder where tests leave files (rendered images) for people to look
    at: $SORVANE_TEST_OUTPUT when set, else a folder in the temporary one. */
inline juce::File testOutputFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("SORVANE_TEST_OUTPUT", {});
    const auto folder = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                          : juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                                .getChildFile ("sorvane-test-output");
    folder.createDirectory();
    return folder;
}
} // namespace sorvane::test
