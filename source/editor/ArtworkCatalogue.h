#pragma once

#include <array>

/*  Every embedded editor image: its resource name (the PNG's file name without
    ".png"), pixel size and frame count. A film strip stacks its frames from
    the top, frame 0 first; two-state images hold off on top and on below.
    No JUCE here: the artwork generator reads the same table.
*/
namespace sorvane::artwork
{
struct ImageSpec
{
    const char* name;
    int width;
    int height;
    int frames;

    constexpr int frameHeight() const noexcept { return height / frames; }
};

// clang-format off
inline constexpr ImageSpec backgroundImage            { "backgroundImage", 1250, 1102, 1 };
inline constexpr ImageSpec bigKnobStrip               { "bigKnobStrip", 194, 12840, 60 };
inline constexpr ImageSpec eqGainKnobStrip            { "eqGainKnobStrip", 105, 6180, 60 };
inline constexpr ImageSpec widthKnobStrip             { "widthKnobStrip", 119, 7740, 60 };
inline constexpr ImageSpec frequencyKnobStrip         { "frequencyKnobStrip", 127, 7320, 60 };
inline constexpr ImageSpec recoverySelectorStrip      { "recoverySelectorStrip", 324, 545, 5 };
inline constexpr ImageSpec midFrequencySelectorStrip  { "midFrequencySelectorStrip", 133, 805, 7 };
inline constexpr ImageSpec smallKnobStrip             { "smallKnobStrip", 64, 3840, 60 };
inline constexpr ImageSpec trimKnobStrip              { "trimKnobStrip", 64, 8320, 130 };
inline constexpr ImageSpec needleStrip                { "needleStrip", 241, 7560, 60 };
inline constexpr ImageSpec meterStrip                 { "meterStrip", 4, 19740, 141 };
inline constexpr ImageSpec clipLightImage             { "clipLightImage", 4, 2, 1 };
inline constexpr ImageSpec infoButtonImage            { "infoButtonImage", 92, 86, 1 };
inline constexpr ImageSpec wideSwitchImage            { "wideSwitchImage", 156, 186, 2 };
inline constexpr ImageSpec bandSwitchImage            { "bandSwitchImage", 55, 92, 2 };
inline constexpr ImageSpec compressorSwitchImage      { "compressorSwitchImage", 100, 174, 2 };
inline constexpr ImageSpec smallSwitchImage           { "smallSwitchImage", 100, 174, 2 };
inline constexpr ImageSpec powerSwitchImage           { "powerSwitchImage", 139, 278, 2 };
inline constexpr ImageSpec prePostSwitchImage         { "prePostSwitchImage", 100, 46, 2 };
// clang-format on

inline constexpr std::array<ImageSpec, 19> allImages {
    backgroundImage, bigKnobStrip, eqGainKnobStrip, widthKnobStrip, frequencyKnobStrip,
    recoverySelectorStrip, midFrequencySelectorStrip, smallKnobStrip, trimKnobStrip,
    needleStrip, meterStrip, clipLightImage, infoButtonImage, wideSwitchImage,
    bandSwitchImage, compressorSwitchImage, smallSwitchImage, powerSwitchImage,
    prePostSwitchImage
};

/** The film-strip widgets never show a frame above this one (the meter bar stops there). */
inline constexpr int maxWidgetFrame = 60;

/** A signal peak above this lights a meter's clip light (about -3.2 dBFS). */
inline constexpr double clipPeakThreshold = 0.689582;
} // namespace sorvane::artwork
