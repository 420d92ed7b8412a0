/*
 * Builds the three DialogConfig values the preset buttons pass to the styled dialog. Each function
 * starts from a default config and sets only the fields its dialog uses: a text input for saving,
 * a confirmation for deleting, and a warning that carries the given reason.
 */
#include "PresetActionDialogs.h"

namespace sorvane
{
namespace
{
// The dialogType values below; each dialog gets its own.
constexpr int saveIcon = 1, deleteIcon = 2, warningIcon = 3;
}

DialogConfig makeSavePresetDialogConfig()
{
    DialogConfig config;
    config.title = "Save Preset";
    config.primaryButtonText = "SAVE";
    config.secondaryButtonText = "CANCEL";
    config.hasTextInput = true;
    config.placeholderText = "Enter preset name...";
    config.hintText = "NAME: (Location : User Folder / Category)";
    config.dialogType = saveIcon;
    // The save dialog carries an icon type but does not show the icon.
    config.showIcon = false;
    return config;
}

DialogConfig makeDeletePresetDialogConfig()
{
    DialogConfig config;
    config.title = "Delete Preset";
    config.message = "Are you sure you want to delete \"this preset\"?";
    config.primaryButtonText = "DELETE";
    config.secondaryButtonText = "CANCEL";
    config.dialogType = deleteIcon;
    config.showIcon = true;
    return config;
}

DialogConfig makePresetNotSavedDialogConfig (const juce::String& reason)
{
    DialogConfig config;
    config.title = "Preset Not Saved";
    config.message = reason;
    config.primaryButtonText = "OK";
    config.secondaryButtonText = {};
    config.dialogType = warningIcon;
    config.showIcon = true;
    return config;
}

} // namespace sorvane
