#pragma once

#include "ArtworkCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A rotary-slider look that draws one frame of a film strip, stretched over
    the slider's whole area. The frame follows the slider's value linearly
    (the slider's skew is ignored) and is rounded up, so one step above the
    minimum already shows frame 1.
*/
class FilmStripLookAndFeel : public juce::LookAndFeel_V4
{
public:
    enum class IndexRule
    {
        plain,  // frame = ceil(p x multiplier)
        bipolar // centre shows frame 0; below it frames count up to multiplier / 2, above it from multiplier / 2 + 1
    };

    struct Rule
    {
        int numFrames;
        int multiplier;
        IndexRule index;
        bool hoverWash; // white at alpha 0x33 over the knob while the pointer is over it
    };

    FilmStripLookAndFeel (juce::Image strip, Rule rule);
    ~FilmStripLookAndFeel() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;

    /** The frame this look draws for the slider's current value and range. */
    int frameFor (const juce::Slider&) const noexcept;

    const juce::Image& getStrip() const noexcept { return strip; }
    const Rule& getRule() const noexcept { return rule; }

private:
    juce::Image strip;
    Rule rule;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripLookAndFeel)
};

// One look per strip. Each loads its embedded strip unless it is handed another
// image with the same frame count (tests do).

/** Input and output knobs. */
class CustomLookAndFeelA : public FilmStripLookAndFeel
{
public:
    explicit CustomLookAndFeelA (juce::Image strip = load());
    static juce::Image load();
};

/** Equaliser gain knobs; the range centre shows frame 29, the upright pointer. */
class CustomLookAndFeelB : public FilmStripLookAndFeel
{
public:
    explicit CustomLookAndFeelB (juce::Image strip = load());
    static juce::Image load();
};

/** Stereo width knobs. */
class CustomLookAndFeelC : public FilmStripLookAndFeel
{
public:
    explicit CustomLookAndFeelC (juce::Image strip = load());
    static juce::Image load();
};

/** Filter and shelf frequency knobs. */
class CustomLookAndFeelD : public FilmStripLookAndFeel
{
public:
    explicit CustomLookAndFeelD (juce::Image strip = load());
    static juce::Image load();
};

/** The five-position recovery selector. */
class CustomLookAndFeelE : public FilmStripLookAndFeel
{
public:
    explicit CustomLookAndFeelE (juce::Image strip = load());
    static juce::Image load();
};

/** The seven-position mid-band frequency selectors. */
class CustomLookAndFeelF : public FilmStripLookAndFeel
{
public:
    explicit CustomLookAndFeelF (juce::Image strip = load());
    static juce::Image load();
};

/** The small dry/wet ring, with the hover wash. */
class CustomLookAndFeelKn : public FilmStripLookAndFeel
{
public:
    explicit CustomLookAndFeelKn (juce::Image strip = load());
    static juce::Image load();
};

/** The trim rings, bipolar around 0 dB, with the hover wash. */
class CustomLookAndFeelBI : public FilmStripLookAndFeel
{
public:
    explicit CustomLookAndFeelBI (juce::Image strip = load());
    static juce::Image load();
};
