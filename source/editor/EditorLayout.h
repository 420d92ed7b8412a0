#pragma once

#include "../engine/ParameterTable.h"
#include "ArtworkCatalogue.h"

#include <array>

/**
    Where everything stands in the editor's one design space, and how each
    control is made. The editor, its preset area and the tests all read these
    tables; nothing else repeats a rectangle. There is one knob row for every
    float parameter and one toggle row for every on/off parameter of
    ParameterTable.h: the checks at the end fail the build otherwise.
*/
namespace sorvane::editor
{
/** The design space: the size of the background image. */
constexpr int kDesignWidth = 1250;
constexpr int kDesignHeight = 1102;

constexpr double kAspectRatio = 1.134301270417423; // 1250 / 1102
constexpr int kMinWidth = 312, kMinHeight = 275;
constexpr int kMaxWidth = kDesignWidth, kMaxHeight = kDesignHeight;

struct DesignRect
{
    int x, y, width, height;
};

// Window-level children
constexpr DesignRect kInfoButtonBounds { 36, 17, 65, 65 };
constexpr DesignRect kInputLabelBounds { 921, 39, 30, 30 };
constexpr DesignRect kOutputLabelBounds { 994, 39, 30, 30 };
constexpr DesignRect kMixLabelBounds { 1067, 39, 28, 30 };

// The preset area, filled by the preset browser and its four buttons
constexpr DesignRect kPresetBrowserBounds { 180, 24, 430, 60 };
constexpr DesignRect kPreviousButtonBounds { 662, 32, 45, 45 };
constexpr DesignRect kNextButtonBounds { 711, 32, 45, 45 };
constexpr DesignRect kSaveButtonBounds { 777, 32, 45, 45 };
constexpr DesignRect kDeleteButtonBounds { 827, 32, 45, 45 };

// Displays
constexpr DesignRect kNeedleBounds { 509, 202, 241, 126 };
constexpr DesignRect kMeterLeftBounds { 1082, 114, 29, 300 };
constexpr DesignRect kMeterRightBounds { 1115, 114, 29, 300 };

enum class KnobKind
{
    plain,    // juce::Slider, vertical drag, named
    selector, // juce::Slider, horizontal drag, named
    popup     // FadeinPopupSlider, vertical drag, value bubble with a suffix
};

/** The film-strip look a knob is drawn with. */
enum class KnobLook
{
    A,
    B,
    C,
    D,
    E,
    F,
    Kn,
    BI
};

struct KnobSpec
{
    Param param;
    KnobKind kind;
    const char* nameOrSuffix; // component name (plain, selector) or value suffix (popup)
    KnobLook look;
    DesignRect bounds;
    const char* tooltip; // "" for none
};

/** The knobs in the order they are made, which is also their stacking order. */
// clang-format off
inline constexpr std::array<KnobSpec, kNumKnobParameters> kKnobs { {
    { Param::driveKnob,     KnobKind::plain,    "driveKnob",     KnobLook::A,  { 237, 215, 194, 214 },  "Input / Compress" },
    { Param::outPKnob,      KnobKind::plain,    "outpKnob",      KnobLook::A,  { 824, 215, 194, 214 },  "Output" },
    { Param::expLKnob,      KnobKind::plain,    "expLKnob",      KnobLook::C,  { 1035, 879, 119, 129 }, "Low Freq Spatial Width" },
    { Param::expHKnob,      KnobKind::plain,    "expHKnob",      KnobLook::C,  { 1035, 718, 119, 129 }, "High Freq Spatial Width" },
    { Param::driveTypeKnob, KnobKind::selector, "driveTypeKnob", KnobLook::E,  { 470, 497, 324, 109 },  "Recovery Setting" },
    { Param::LFKnob,        KnobKind::popup,    " dB",           KnobLook::B,  { 297, 895, 119, 118 },  "Low Shelf Gain +/- " },
    { Param::HFKnob,        KnobKind::popup,    " dB",           KnobLook::B,  { 834, 895, 119, 118 },  "High Shelf Gain +/- " },
    { Param::LMKnob,        KnobKind::popup,    " dB",           KnobLook::B,  { 480, 895, 105, 103 },  "Low Mid Peak Gain +/- " },
    { Param::HMKnob,        KnobKind::popup,    " dB",           KnobLook::B,  { 668, 895, 105, 103 },  "High Mid Peak Gain +/- " },
    // The two bandwidth knobs lie outside the window: bound but never seen.
    { Param::LMQKnob,       KnobKind::plain,    "LMQKnob",       KnobLook::C,  { 1470, 1496, 119, 114 }, "" },
    { Param::HMQKnob,       KnobKind::plain,    "HMQKnob",       KnobLook::C,  { 1470, 683, 119, 114 },  "" },
    { Param::LFFreqKnob,    KnobKind::plain,    "LFFreqKnob",    KnobLook::D,  { 290, 719, 127, 122 },  "Low Shelf Freq Selector" },
    { Param::HFFreqKnob,    KnobKind::plain,    "HFFreqKnob",    KnobLook::D,  { 815, 719, 127, 122 },  "High Shelf Freq Selector" },
    { Param::LMFreqKnob,    KnobKind::plain,    "LMFreqKnob",    KnobLook::F,  { 470, 716, 133, 115 },  "Low Mid Freq Selector" },
    { Param::HMFreqKnob,    KnobKind::plain,    "HMFreqKnob",    KnobLook::F,  { 654, 716, 133, 115 },  "High Mid Freq Selector" },
    { Param::intrimKnob,    KnobKind::popup,    " dB",           KnobLook::BI, { 911, 28, 50, 50 },     "Input Trim" },
    { Param::outtrimKnob,   KnobKind::popup,    " dB",           KnobLook::BI, { 983, 28, 50, 50 },     "Output Trim" },
    { Param::drymixKnob,    KnobKind::popup,    " %",            KnobLook::Kn, { 1055, 28, 50, 50 },    "Dry / Wet Mix" },
    { Param::lpKnob,        KnobKind::popup,    " Hz",           KnobLook::D,  { 82, 888, 127, 122 },   "Low Pass Filter Freq" },
    { Param::hpKnob,        KnobKind::popup,    " Hz",           KnobLook::D,  { 82, 718, 127, 122 },   "High Pass Filter Freq" },
} };
// clang-format on

struct ToggleSpec
{
    Param param;
    const artwork::ImageSpec* image; // off state in the top half, on state in the bottom half
    DesignRect bounds;
    const char* tooltip; // "" for none
};

/** The toggles in the order they are set up, which is also their stacking order. */
// clang-format off
inline constexpr std::array<ToggleSpec, kNumSwitchParameters> kToggles { {
    { Param::ATKButton,     &artwork::wideSwitchImage,      { 258, 502, 156, 93 }, "Attack : Fast | Slow" },
    { Param::TYPEButton,    &artwork::wideSwitchImage,      { 843, 502, 156, 93 }, "RATIO: Comp | Limit Switch" },
    { Param::HMButton,      &artwork::bandSwitchImage,      { 689, 660, 55, 46 },  "" },
    { Param::LMButton,      &artwork::bandSwitchImage,      { 508, 660, 55, 46 },  "" },
    { Param::HFButton,      &artwork::bandSwitchImage,      { 859, 660, 55, 46 },  "" },
    { Param::LFButton,      &artwork::bandSwitchImage,      { 326, 660, 55, 46 },  "" },
    { Param::DriveButton,   &artwork::compressorSwitchImage, { 77, 444, 100, 87 },  "COMPRESSOR On | Off Switch" },
    { Param::AGButton,      &artwork::smallSwitchImage,     { 98, 343, 67, 58 },   "AUTO-GAIN On | Off Switch" },
    { Param::LPHPButton,    &artwork::bandSwitchImage,      { 123, 660, 55, 46 },  "" },
    { Param::EXPButton,     &artwork::bandSwitchImage,      { 1018, 660, 55, 46 }, "" },
    { Param::ultraButton,   &artwork::smallSwitchImage,     { 1081, 524, 67, 58 }, "High Quality Mode : Oversampled Model" },
    { Param::powerButton,   &artwork::powerSwitchImage,     { 58, 180, 139, 139 }, "Plugin On | Bypass Switch" },
    { Param::PREPOSTButton, &artwork::prePostSwitchImage,   { 577, 667, 100, 23 }, "EQ Pre/Post (Comp) Selector" },
} };

/** Attachments are made, and released, in these orders. */
inline constexpr std::array<Param, kNumSwitchParameters> kButtonAttachmentOrder { {
    Param::DriveButton, Param::AGButton, Param::ATKButton, Param::EXPButton, Param::TYPEButton,
    Param::LFButton, Param::HFButton, Param::LMButton, Param::HMButton, Param::LPHPButton,
    Param::powerButton, Param::ultraButton, Param::PREPOSTButton,
} };

inline constexpr std::array<Param, kNumKnobParameters> kSliderAttachmentOrder { {
    Param::LMKnob, Param::HMKnob, Param::LMQKnob, Param::HMQKnob, Param::LFKnob, Param::HFKnob,
    Param::LFFreqKnob, Param::HFFreqKnob, Param::LMFreqKnob, Param::HMFreqKnob, Param::driveKnob,
    Param::expLKnob, Param::expHKnob, Param::outPKnob, Param::driveTypeKnob, Param::intrimKnob,
    Param::outtrimKnob, Param::drymixKnob, Param::lpKnob, Param::hpKnob,
} };
// clang-format on

namespace detail
{
constexpr Param paramOf (Param p) noexcept { return p; }
template <typename Row>
constexpr Param paramOf (const Row& row) noexcept
{
    return row.param;
}

/** Every parameter of the kind (switches or knobs) stands exactly once in
        the rows, and nothing else does. */
template <typename Rows>
constexpr bool holdsEachOnce (const Rows& rows, bool switches) noexcept
{
    for (std::size_t p = 0; p < kNumParameters; ++p)
    {
        int found = 0;
        for (const auto& row : rows)
            found += index (paramOf (row)) == p ? 1 : 0;
        if (found != (kParameters[p].isBool == switches ? 1 : 0))
            return false;
    }
    return true;
}
} // namespace detail

static_assert (detail::holdsEachOnce (kKnobs, false), "one knob row per float parameter");
static_assert (detail::holdsEachOnce (kToggles, true), "one toggle row per on/off parameter");
static_assert (detail::holdsEachOnce (kSliderAttachmentOrder, false), "one slider attachment per float parameter");
static_assert (detail::holdsEachOnce (kButtonAttachmentOrder, true), "one button attachment per on/off parameter");

} // namespace sorvane::editor
