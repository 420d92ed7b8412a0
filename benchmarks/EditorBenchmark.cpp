#include "Benchmarks.h"
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "helpers/PaintSpy.h"

#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace juce
{
// The framework's own step of its message loop (juce_MessageManager.cpp): with
// false it sleeps until an event or a message arrives, then handles it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** Runs the message loop the way a host's loop does, asleep until something
    arrives. (runDispatchLoopUntil polls instead, sleeping a millisecond at a
    time: some 800 wakeups a second that a host would not have.) */
void runMessageLoopFor (double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

/** How often this thread has gone to sleep and been woken so far (Linux). */
long threadWakeups()
{
    long total = 0;
    const auto status = juce::File ("/proc/thread-self/status").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("voluntary_ctxt_switches"))
            total += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    return total;
}

double processCpuSeconds()
{
    rusage u {};
    getrusage (RUSAGE_SELF, &u);
    return (double) (u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (double) (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** How long opening took: building the editor, giving it a window, painting it. */
struct OpenTimes
{
    double build = 0.0, window = 0.0, paint = 0.0;
    double total() const { return build + window + paint; }
};

/** The editor shown on the desktop as a host shows it, until it goes. */
struct ShownEditor
{
    explicit ShownEditor (GuipluginAudioProcessor& p) : processor (p)
    {
        auto start = Clock::now();
        editor.reset (dynamic_cast<GuipluginAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        times.build = millisecondsSince (start);

        start = Clock::now();
        editor->addToDesktop (0);
        editor->setVisible (true);
        times.window = millisecondsSince (start);

        start = Clock::now();
        if (auto* peer = editor->getPeer())
            peer->performAnyPendingRepaintsNow();
        times.paint = millisecondsSince (start);
    }

    ~ShownEditor()
    {
        editor->removeChildComponent (&spy);
        editor->removeFromDesktop();
        processor.editorBeingDeleted (editor.get());
    }

    void watchPaints()
    {
        editor->addAndMakeVisible (spy);
        spy.setBounds (editor->getLocalBounds());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // the spy's own first paint
        spy.painted.clear();
    }

    int paintsOf (juce::Component& c) const { return spy.paintsWithin (editor->getLocalArea (&c, c.getLocalBounds())); }

    GuipluginAudioProcessor& processor;
    OpenTimes times;
    sorvane::test::PaintSpy spy;
    std::unique_ptr<GuipluginAudioProcessorEditor> editor;
};

OpenTimes timesToOpen (GuipluginAudioProcessor& p)
{
    return ShownEditor (p).times;
}

OpenTimes bestOf (const OpenTimes& a, const OpenTimes& b)
{
    return a.total() < b.total() ? a : b;
}

void printOpen (const char* what, const OpenTimes& t)
{
    std::printf ("  open %-36s %6.1f ms (build %.1f, window %.1f, first paint %.1f)\n", what, t.total(), t.build, t.window, t.paint);
}

/** Message-thread and whole-process CPU, in % of a core, while the message loop runs. */
struct Load
{
    double thread, process, wakeupsPerSecond;
};

Load loadWhileRunning (double seconds)
{
    const double thread0 = threadCpuSeconds(), process0 = processCpuSeconds();
    const long wakeups0 = threadWakeups();
    runMessageLoopFor (seconds);
    return { 100.0 * (threadCpuSeconds() - thread0) / seconds, 100.0 * (processCpuSeconds() - process0) / seconds,
             (double) (threadWakeups() - wakeups0) / seconds };
}

/** The same for an empty window of the editor's size: what the framework and the
    desktop cost before the editor adds anything. */
void measureEmptyWindow (double seconds)
{
    juce::Component window;
    window.setSize (687, 606);
    window.addToDesktop (0);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    const auto load = loadWhileRunning (seconds);
    std::printf ("  %-34s message thread %5.2f %% of a core (%3.0f wakeups/s), whole process %5.2f %%\n",
                 "an empty window, for comparison:", load.thread, load.wakeupsPerSecond, load.process);
    window.removeFromDesktop();
}

/** Redraws the needle and both meters on every 33 ms tick, as the strips did
    before they compared frames: the figure to compare with. */
struct RepaintEveryTick : juce::Timer
{
    explicit RepaintEveryTick (GuipluginAudioProcessorEditor& e) : editor (e) { startTimer (33); }
    ~RepaintEveryTick() override { stopTimer(); }

    void timerCallback() override
    {
        editor.getNeedle().repaint();
        editor.getMeterLeft().repaint();
        editor.getMeterRight().repaint();
    }

    GuipluginAudioProcessorEditor& editor;
};

/** The load and the paints per widget of an open editor while the message loop runs. */
void measureOpenEditor (GuipluginAudioProcessor& p, const char* what, double seconds, bool repaintEveryTick = false)
{
    ShownEditor shown (p);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000); // first frames and clip decisions
    shown.watchPaints();
    std::unique_ptr<RepaintEveryTick> asBefore;
    if (repaintEveryTick)
        asBefore = std::make_unique<RepaintEveryTick> (*shown.editor);
    const auto load = loadWhileRunning (seconds);

    auto& e = *shown.editor;
    std::printf ("  %-34s message thread %5.2f %% of a core (%3.0f wakeups/s), whole process %5.2f %%; paints in %.0f s: %zu "
                 "(needle %d, left meter %d, right meter %d)\n",
                 what, load.thread, load.wakeupsPerSecond, load.process, seconds, shown.spy.painted.size(),
                 shown.paintsOf (e.getNeedle()), shown.paintsOf (e.getMeterLeft()), shown.paintsOf (e.getMeterRight()));
}
} // namespace

// Opening the editor and leaving it open: open times (the first decodes the
// artwork), and the message thread's load and the repaints of an idle editor
// and of one showing moving meters. Needs a desktop (xvfb-run).
void sorvane::bench::runEditorBenchmark()
{
    const auto* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0 || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::printf ("\neditor: skipped (no desktop; run under xvfb-run)\n");
        return;
    }

    auto p = std::make_unique<GuipluginAudioProcessor>();
    p->setRateAndBufferSizeDetails (48000.0, 512);
    p->prepareToPlay (48000.0, 512);

    std::printf ("\neditor, shown on the desktop and painted once (best of 5 for the reopenings):\n");
    printOpen ("the first time:", timesToOpen (*p));
    OpenTimes again { 1e9 }, afterCacheTimeout { 1e9 };
    for (int i = 0; i < 5; ++i)
    {
        again = bestOf (again, timesToOpen (*p));
        juce::ImageCache::releaseUnusedImages(); // as the image cache's timer does a few seconds after a close
        afterCacheTimeout = bestOf (afterCacheTimeout, timesToOpen (*p));
    }
    printOpen ("again:", again);
    printOpen ("again after the image cache's timeout:", afterCacheTimeout);

    measureEmptyWindow (5.0);
    measureOpenEditor (*p, "idle (no audio):", 5.0);
    measureOpenEditor (*p, "idle, strips redrawn every tick:", 5.0, true);

    std::atomic<bool> playing { true };
    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        auto next = std::chrono::steady_clock::now();
        for (int b = 0; playing; ++b)
        {
            const float level = 0.05f + 0.4f * (float) ((b / 20) % 2);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 512; ++k)
                    buffer.setSample (c, k, level * std::sin (0.05f * (float) (b * 512 + k)));
            p->processBlock (buffer, midi);
            next += std::chrono::microseconds (10667);
            std::this_thread::sleep_until (next);
        } });
    measureOpenEditor (*p, "playing (meters and needle moving):", 5.0);
    playing = false;
    audio.join();
}
