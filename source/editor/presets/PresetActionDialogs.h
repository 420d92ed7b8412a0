#pragma once

#include "../ModernDialog.h"

/** What the preset buttons ask and tell through the styled dialog. */
namespace sorvane
{
/** Asks for the name of a new user preset. */
DialogConfig makeSavePresetDialogConfig();

/** Asks before the selected preset's file is deleted; names no preset. */
DialogConfig makeDeletePresetDialogConfig();

/** Tells why nothing was saved (the typed name, the folder, the write); one button. */
DialogConfig makePresetNotSavedDialogConfig (const juce::String& reason);

} // namespace sorvane
