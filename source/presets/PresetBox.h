#pragma once

/** The preset file service (folder, default preset, save and load). */
class ProcessorPresetManager
{
};
