#include "EditorFixture.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace sorvane;
using namespace sorvane::editor;
using namespace sorvane::test;

namespace
{
/** Runs the processor block after block on its own thread, as a host's audio thread does. */
class AudioThread
{
public:
    explicit AudioThread (GuipluginAudioProcessor& p) : processor (p)
    {
        processor.prepareToPlay (48000.0, 256);
        thread = std::thread ([this]
                              { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
        processor.releaseResources();
    }

    int blocksRun() const { return blocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        float phase = 0.0f;

        while (running)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 0.06f)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.8f * std::sin (phase));

            processor.processBlock (buffer, midi);
            ++blocks;
        }
    }

    GuipluginAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace

// Each editor dies with its bubble fading and its removal pending, while the
// widgets' timers poll levels that the audio thread keeps writing.
TEST (EditorLifetime, OpenAndCloseTwentyTimesWhileBlocksRunAndABubbleFades)
{
    ScopedSettingsFolder settings;
    EditorHost host;
    AudioThread audio (*host.processor);

    const Param popupKnobs[] = { Param::LFKnob, Param::intrimKnob, Param::drymixKnob, Param::lpKnob };

    for (int round = 0; round < 20; ++round)
    {
        auto& editor = host.open();
        auto& knob = *editor.getKnob (popupKnobs[round % 4]);
        auto& bubble = dynamic_cast<FadeinPopupSlider&> (knob).getPopup();

        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        knob.mouseDown (mouseAt (knob, centre, centre));
        EXPECT_EQ (bubble.getParentComponent(), &editor);
        knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, -30.0f), centre));
        pumpMessages (5 + 10 * (round % 3)); // fade-in under way
        knob.mouseUp (mouseAt (knob, centre.translated (0.0f, -30.0f), centre));

        // Close at once, mid-way through the fade-out, or after the removal.
        pumpMessages ((round % 4) * 90);
        editor.setSize (kDesignWidth / 2, kDesignHeight / 2);
        host.close();
    }

    pumpMessages (300); // removals posted by the closed editors run now
    EXPECT_GT (audio.blocksRun(), 0);
}
