/*
 * Runs processBlock without pause on one thread while a second thread prepares and releases at
 * changing rates and sizes, and a third restores two saved states in turn. Each block is checked
 * for NaN, infinity and denormals. When the two side threads are done, a final preparation at 48
 * kHz and 512 samples is made. The audio thread must then run at least 20 more blocks before it is
 * stopped, so the last checks cover blocks that follow every change.
 */
#include "helpers/ChainFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace sorvane::test;

// Blocks keep running on an "audio" thread while other threads prepare,
// release and restore state: nothing may race (the suite runs under
// ThreadSanitizer) and every block comes out as numbers.
TEST (ChainConcurrency, PrepareReleaseAndRestoreNeverRaceARunningBlock)
{
    auto p = makeProcessor();
    p->prepareToPlay (44100, 256);
    setValue (*p, "ultraButton", 1.0f);
    // The two states differ in ultraButton and TYPEButton, so each restore changes the chain's
    // mode and model.
    const auto highQualityState = saveState (*p);
    setValue (*p, "ultraButton", 0.0f);
    setValue (*p, "TYPEButton", 1.0f);
    const auto otherState = saveState (*p);

    std::atomic<bool> stop { false };
    std::atomic<int> blocksRun { 0 };
    std::atomic<bool> sawNonNumber { false };

    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, 700); // longer than some preparations: cut into pieces
        juce::MidiBuffer midi;
        unsigned seed = 0;
        while (! stop.load())
        {
            // Eight different signals are fed in turn.
            fillWithSignal (buffer, seed++ % 8);
            p->processBlock (buffer, midi);
            if (! allSamplesNormal (buffer))
                sawNonNumber = true;
            ++blocksRun;
        } });

    std::thread host ([&]
                      {
        const double rates[] = { 44100, 48000, 96000, 32000 };
        const int sizes[] = { 128, 512, 1024, 64 };
        for (int i = 0; i < 24; ++i)
        {
            // The rate changes at every step and the size every four steps. Releases come at i =
            // 2, 5, 8 … 23, eight of them in all.
            p->prepareToPlay (rates[i % 4], sizes[(i / 4) % 4]);
            if (i % 3 == 2)
                p->releaseResources();
        } });

    std::thread restorer ([&]
                          {
        for (int i = 0; i < 60; ++i)
        {
            const auto& state = (i % 2 == 0) ? highQualityState : otherState;
            p->setStateInformation (state.getData(), (int) state.getSize());
        } });

    host.join();
    restorer.join();
    // The last preparation leaves the instance prepared, whatever order the host thread's releases
    // ran in.
    p->prepareToPlay (48000, 512);
    const int before = blocksRun.load();
    while (blocksRun.load() < before + 20)
        std::this_thread::yield();
    stop = true;
    audio.join();

    EXPECT_FALSE (sawNonNumber.load());
    EXPECT_TRUE (p->isPrepared);
}
