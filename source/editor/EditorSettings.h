#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    The editor's settings file: one key, "sizeRatio", the window width over
    the design width, so the next window opens at the same scale.

    The file normally lives where juce::ApplicationProperties puts common
    settings. When the environment variable SORVANE_SETTINGS_DIR names a
    folder, both the common and the user file live there instead: tests and
    scripted runs keep the machine's real settings untouched.
*/
namespace sorvane::editor
{
constexpr double kDefaultSizeRatio = 0.55;
constexpr const char* kSizeRatioKey = "sizeRatio";
constexpr const char* kSettingsFolderVariable = "SORVANE_SETTINGS_DIR";

juce::PropertiesFile::Options settingsOptions();

/** A stored ratio the window can open at: anything not finite or not
    positive gives the default, anything else is held to the size limits. */
double usableSizeRatio (double stored) noexcept;

/** The stored ratio, usable as above; the default without settings. */
double loadSizeRatio (juce::ApplicationProperties&);

/** Stores a window width as "sizeRatio"; does nothing without settings. */
void storeSizeRatio (juce::ApplicationProperties&, int windowWidth);

} // namespace sorvane::editor
