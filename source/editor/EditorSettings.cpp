/*
 * Builds the options for the editor's settings file and reads and writes the window scale kept in
 * it. settingsOptions gives XML storage, saved three seconds after a change and common to all
 * users, in the folder named by the settings variable when that is absolute. loadSizeRatio passes
 * the stored value through usableSizeRatio before the editor uses it.
 */
#include "EditorSettings.h"
#include "EditorLayout.h"

#include <cmath>
#include <cstdlib>

namespace sorvane::editor
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Sorvane";
    options.filenameSuffix = "settings";
    options.folderName = {};
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = true;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    // An absolute folder name replaces the platform's settings folder.
    if (const auto* folder = std::getenv (kSettingsFolderVariable); folder != nullptr && juce::File::isAbsolutePath (folder))
        options.folderName = folder;

    return options;
}

double usableSizeRatio (double stored) noexcept
{
    if (! std::isfinite (stored) || stored <= 0.0)
        return kDefaultSizeRatio;

    // 312 / 1250 = 0.2496 and 1250 / 1250 = 1.0, so a stored 1.5 opens at 1.0 and a stored NaN or
    // -1 at 0.55.
    constexpr double minRatio = (double) kMinWidth / kDesignWidth;
    constexpr double maxRatio = (double) kMaxWidth / kDesignWidth;
    return juce::jlimit (minRatio, maxRatio, stored);
}

double loadSizeRatio (juce::ApplicationProperties& properties)
{
    if (auto* settings = properties.getCommonSettings (true))
        return usableSizeRatio (settings->getDoubleValue (kSizeRatioKey, kDefaultSizeRatio));

    return kDefaultSizeRatio;
}

void storeSizeRatio (juce::ApplicationProperties& properties, int windowWidth)
{
    // A 625-pixel window stores 0.5; the value is not limited here, only when it is loaded.
    const auto ratio = (float) windowWidth / (float) kDesignWidth;

    if (auto* settings = properties.getCommonSettings (true))
        settings->setValue (kSizeRatioKey, (double) ratio);
}

} // namespace sorvane::editor
