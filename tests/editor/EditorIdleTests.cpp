// An open editor whose values do not change draws nothing, and one that
// changes redraws only where it did; the decoded artwork outlives the editor.
#include "DialogTestSupport.h"
#include "EditorFixture.h"
#include "NumberedStrip.h"
#include "helpers/PaintSpy.h"
#include "editor/EmbeddedImages.h"

#include <SorvaneImageData.h>

using namespace sorvane;
using namespace sorvane::test;
using uitest::dispatchFor;

namespace
{
/** The editor on the desktop, as a host shows it, with a spy on top. */
class ShownEditor : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! uitest::hasDisplay())
            GTEST_SKIP() << "needs a desktop: run under xvfb-run";

        auto& editor = host.open();
        editor.addToDesktop (0);
        editor.setVisible (true);
        editor.addAndMakeVisible (spy);
        spy.setBounds (editor.getLocalBounds());
    }

    void TearDown() override
    {
        if (host.editor != nullptr)
        {
            host.editor->removeChildComponent (&spy);
            host.editor->removeFromDesktop();
        }
    }

    /** Lets two seconds of timers and repaints run, then returns what was painted.
        An X server may expose the whole window at any time (a late map under
        load): one whole-window paint is the window system's, more are ours. */
    std::vector<juce::Rectangle<int>> paintsOverTwoSeconds()
    {
        spy.painted.clear();
        dispatchFor (2000);
        std::vector<juce::Rectangle<int>> ours;
        int wholeWindow = 0;
        for (const auto& r : spy.painted)
        {
            if (r == host.editor->getLocalBounds())
                ++wholeWindow;
            else
                ours.push_back (r);
        }
        EXPECT_LE (wholeWindow, 1) << "the whole editor repainted by the plug-in itself";
        return ours;
    }

    juce::Rectangle<int> areaOf (juce::Component& c) { return host.editor->getLocalArea (&c, c.getLocalBounds()); }

    PaintSpy spy;
};

std::string describe (const std::vector<juce::Rectangle<int>>& painted)
{
    juce::StringArray areas;
    for (const auto& r : painted)
        areas.add (r.toString());
    return areas.joinIntoString ("; ").toStdString();
}

/** True while the image cache still holds the decoded image of this artwork
    (it keys an image decoded from memory by the data's address). */
bool stillDecoded (const artwork::ImageSpec& spec)
{
    int size = 0;
    const auto* data = SorvaneImageData::getNamedResource ((juce::String (spec.name) + "_png").toRawUTF8(), size);
    return juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) data).isValid();
}
} // namespace

using EditorArtwork = EditorFixture;

TEST_F (ShownEditor, OnlyTheWidgetsWhoseValueChangedRepaint)
{
    auto& editor = *host.editor;
    auto& p = *host.processor;
    p.needleValue = 0.5f;
    p.levelLeft.peak = 0.1f;
    p.levelLeft.rms = 0.05f;
    p.levelRight.peak = 0.1f;
    p.levelRight.rms = 0.05f;
    dispatchFor (1500); // the first frames, the clip lights' first decision, the preset area's first poll

    EXPECT_EQ (describe (paintsOverTwoSeconds()), "") << "an editor at rest draws nothing";

    struct Case
    {
        const char* name;
        std::function<void()> change;
        juce::Component& widget;
    };
    const Case cases[] = {
        { "left peak", [&]
          { p.levelLeft.peak = 0.3f; },
          editor.getMeterLeft() },
        { "right rms", [&]
          { p.levelRight.rms = 0.2f; },
          editor.getMeterRight() },
        { "needle", [&]
          { p.needleValue = 0.8f; },
          editor.getNeedle() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.change();
        const auto painted = paintsOverTwoSeconds();
        EXPECT_FALSE (painted.empty());
        EXPECT_LE (painted.size(), 2u) << "one new frame, drawn once";
        for (const auto& area : painted)
            EXPECT_TRUE (areaOf (c.widget).expanded (2).contains (area)) << area.toString();
    }

    // Values that move within one frame change nothing on screen.
    p.needleValue = 0.801f;
    p.levelLeft.peak = 0.301f;
    EXPECT_EQ (describe (paintsOverTwoSeconds()), "");
}

TEST (FilmStripRepaint, DrawsAgainOnlyForAnotherFrame)
{
    SKIP_WITHOUT_DISPLAY();
    std::atomic<float> value { 0.5f };
    FilmStripComponent strip (value, 1.0f);
    strip.setFilmStrip (makeNumberedStrip (60), 60);

    juce::Component window;
    PaintSpy spy;
    window.setBounds (50, 50, 40, 40);
    strip.setBounds (0, 0, 20, 20);
    spy.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (strip);
    window.addAndMakeVisible (spy);
    window.addToDesktop (0);
    window.setVisible (true);
    EXPECT_TRUE (uitest::dispatchUntil ([&]
                                        { return ! spy.painted.empty(); }))
        << "the window's first paint";
    dispatchFor (300);

    // The X server may expose the whole window again at any time (a late map
    // under load); only paints of the strip alone are the strip's own.
    const auto stripPaints = [&]
    {
        int n = 0;
        for (const auto& r : spy.painted)
            n += r != window.getLocalBounds() ? 1 : 0;
        return n;
    };

    struct Step
    {
        float value;
        bool repaints;
    };
    const Step steps[] = { { 0.5f, false }, { 0.505f, false }, { 0.52f, true }, { 0.52f, false }, { 0.0f, true } };
    for (const auto& s : steps)
    {
        value = s.value;
        spy.painted.clear();
        if (s.repaints)
        {
            EXPECT_TRUE (uitest::dispatchUntil ([&]
                                                { return ! spy.painted.empty(); }))
                << "value " << s.value;
            dispatchFor (300); // the window may take the new frame in more than one paint
        }
        else
        {
            dispatchFor (300); // about nine ticks
            EXPECT_EQ (stripPaints(), 0) << "value " << s.value;
        }
        EXPECT_EQ (strip.currentFrame(), frameAtCentre (strip.createComponentSnapshot (strip.getLocalBounds())));
    }

    window.removeFromDesktop();
}

TEST (EmbeddedArtwork, StaysDecodedWhenTheImageCacheLetsGo)
{
    for (const auto& spec : artwork::allImages)
    {
        EXPECT_TRUE (loadEmbeddedImage (spec).isValid()) << spec.name;
        juce::ImageCache::releaseUnusedImages(); // what its timer does a few seconds after the last use
        EXPECT_TRUE (stillDecoded (spec)) << spec.name;
    }
}

TEST_F (EditorArtwork, AClosedEditorLeavesItsArtworkDecoded)
{
    host.open();
    host.close();
    juce::ImageCache::releaseUnusedImages();

    for (const auto& spec : artwork::allImages)
        EXPECT_TRUE (stillDecoded (spec)) << spec.name;
}
