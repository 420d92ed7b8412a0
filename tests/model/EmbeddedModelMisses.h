// Written by sorvane_evaluate together with tools/training/MODELS.md: where an
// embedded model misses a target of its behaviour tests, what it reaches
// instead (the worst of the rates it runs at, and of the model run as the
// plug-in runs it and run bare from zero; rounded up, a least value
// rounded down).
#pragma once

#include <map>

namespace sorvane::test::reached
{
// attack or release against the reference's, either way
inline const std::map<int, double> timeFactor {
    { 0, 3.5 }, { 1, 5.5 }, { 2, 6.2 }, { 3, 4.0 }, { 4, 3.6 }, { 5, 4.5 }, { 6, 4.2 }, { 7, 7.1 },
    { 8, 7.0 }, { 9, 7.9 }, { 11, 2.1 }, { 12, 2.3 }, { 13, 2.0 }, { 14, 2.6 }, { 15, 1.7 }, { 16, 1.8 },
    { 17, 1.9 }, { 18, 4.3 }, { 19, 8.0 }, { 20, 4.5 }, { 21, 4.5 }, { 22, 4.6 }, { 23, 4.5 }, { 24, 3.1 },
    { 25, 4.9 }, { 26, 4.4 }, { 27, 4.8 }, { 28, 4.8 }, { 29, 5.3 }, { 30, 1.6 }, { 31, 2.0 }, { 32, 2.5 },
    { 33, 5.7 }, { 34, 2.5 }, { 36, 2.0 }, { 37, 4.4 }, { 38, 9.9 }, { 39, 18.7 }, { 40, 5.6 }, { 41, 5.4 },
    { 42, 5.2 }, { 43, 5.1 }, { 44, 2.9 }, { 45, 4.0 }, { 46, 4.6 }, { 47, 5.7 }, { 48, 5.5 }, { 49, 6.4 },
    { 50, 2.1 }, { 51, 2.0 }, { 52, 3.1 }, { 53, 6.9 }, { 54, 13.0 }, { 56, 1.8 }, { 57, 3.7 }, { 58, 8.3 },
    { 59, 15.7 },
};

// gain above the reference's after a level drop, dB
inline const std::map<int, double> jumpDb {
    { 0, 4.7 }, { 1, 8.1 }, { 3, 7.2 }, { 4, 6.4 }, { 5, 14.6 }, { 6, 15.8 }, { 7, 16.9 }, { 8, 17.0 },
    { 9, 16.5 }, { 11, 5.0 }, { 12, 11.0 }, { 13, 5.6 }, { 14, 4.0 }, { 15, 6.5 }, { 16, 10.6 }, { 17, 13.2 },
    { 18, 13.5 }, { 19, 11.5 }, { 20, 4.9 }, { 22, 3.9 }, { 23, 3.9 }, { 24, 5.9 }, { 25, 16.6 }, { 26, 13.0 },
    { 27, 16.1 }, { 28, 16.2 }, { 29, 15.7 }, { 33, 3.4 }, { 34, 6.0 }, { 35, 7.1 }, { 36, 12.8 }, { 37, 13.3 },
    { 38, 13.6 }, { 39, 11.5 }, { 41, 7.2 }, { 42, 6.4 }, { 43, 6.5 }, { 44, 7.4 }, { 45, 12.8 }, { 46, 14.3 },
    { 47, 16.1 }, { 48, 16.2 }, { 49, 15.8 }, { 50, 3.4 }, { 51, 3.4 }, { 52, 3.9 }, { 53, 4.1 }, { 55, 5.0 },
    { 56, 9.9 }, { 57, 10.5 }, { 58, 10.8 }, { 59, 8.7 },
};

// |gain| below threshold, dB
inline const std::map<int, double> belowGainDb {
    { 3, 0.9 }, { 4, 0.6 }, { 7, 0.5 }, { 8, 0.5 }, { 9, 0.5 }, { 12, 0.6 }, { 13, 0.6 }, { 14, 0.6 },
    { 16, 0.5 }, { 17, 0.6 }, { 18, 0.6 }, { 19, 0.6 }, { 24, 0.7 }, { 26, 0.6 }, { 27, 0.6 }, { 28, 0.6 },
    { 29, 0.6 }, { 34, 0.5 }, { 35, 0.4 }, { 36, 0.6 }, { 37, 0.6 }, { 38, 0.6 }, { 39, 0.6 }, { 41, 0.5 },
    { 44, 0.7 }, { 47, 0.4 }, { 48, 0.4 }, { 49, 0.4 },
};

// THD+N at -30 dBFS programme, dB
inline const std::map<int, double> thdQuietDb {
    { 0, -54.8 }, { 1, -48.7 }, { 2, -51.5 }, { 3, -44.3 }, { 4, -47.5 }, { 5, -49.2 }, { 6, -49.1 }, { 7, -51.7 },
    { 8, -51.7 }, { 9, -51.7 }, { 13, -51.9 }, { 14, -51.9 }, { 15, -56.9 }, { 16, -56.3 }, { 17, -57.3 }, { 18, -57.3 },
    { 19, -57.3 }, { 20, -55.0 }, { 21, -45.7 }, { 22, -54.5 }, { 23, -54.5 }, { 24, -47.4 }, { 25, -46.9 }, { 26, -47.6 },
    { 27, -56.9 }, { 28, -56.9 }, { 29, -56.9 }, { 34, -51.1 }, { 35, -56.6 }, { 36, -55.7 }, { 37, -55.7 }, { 38, -55.7 },
    { 39, -55.7 }, { 40, -51.8 }, { 41, -58.5 }, { 42, -47.5 }, { 43, -47.5 }, { 44, -43.1 }, { 45, -45.7 }, { 46, -44.0 },
    { 47, -47.3 }, { 48, -47.3 }, { 49, -47.3 }, { 55, -57.8 }, { 56, -52.4 }, { 57, -52.4 }, { 58, -52.4 }, { 59, -52.4 },
};

// steady gain against the reference's up to +15 dBFS at Drive 1.0, dB
inline const std::map<int, double> hotGainDb {
    { 3, 3.3 }, { 6, 3.3 }, { 7, 3.4 }, { 8, 3.4 }, { 9, 3.4 }, { 14, 3.5 },
};

// THD+N at 0 dBFS, Drive 1.0, dB
inline const std::map<int, double> thdLoudDb {
    { 1, -37.0 }, { 2, -29.0 }, { 3, -30.3 }, { 4, -31.2 }, { 5, -32.2 }, { 6, -27.8 }, { 7, -28.0 }, { 8, -28.0 },
    { 9, -28.0 }, { 10, -38.6 }, { 11, -35.5 }, { 12, -33.8 }, { 13, -29.0 }, { 14, -29.0 }, { 15, -36.2 }, { 16, -37.2 },
    { 17, -30.6 }, { 18, -30.6 }, { 19, -30.6 }, { 20, -36.6 }, { 21, -34.9 }, { 22, -32.3 }, { 23, -32.3 }, { 24, -33.6 },
    { 25, -28.5 }, { 26, -29.9 }, { 27, -28.8 }, { 28, -28.8 }, { 29, -28.8 }, { 30, -36.4 }, { 31, -35.6 }, { 32, -35.6 },
    { 33, -35.6 }, { 34, -30.8 }, { 35, -35.6 }, { 36, -29.7 }, { 37, -29.7 }, { 38, -29.7 }, { 39, -29.7 }, { 40, -37.0 },
    { 41, -33.0 }, { 42, -32.2 }, { 43, -32.2 }, { 44, -30.0 }, { 45, -28.7 }, { 46, -27.3 }, { 47, -26.5 }, { 48, -26.5 },
    { 49, -26.5 }, { 55, -36.1 }, { 56, -30.2 }, { 57, -30.2 }, { 58, -30.2 }, { 59, -30.2 },
};

// how far the gain moves from 2 s to 40 s of a held tone, dB
inline const std::map<int, double> driftDb {
    { 4, 0.9 }, { 24, 0.8 }, { 44, 1.0 },
};

// |gain| after 40 s at -30 dBFS programme, dB
inline const std::map<int, double> heldBelowGainDb { };

// most gain added at any level, dB
inline const std::map<int, double> boostDb { };

// limit slot's gain above its compress twin's at or above the threshold, dB
inline const std::map<int, double> orderDb {
    { 7, 0.3 }, { 8, 1.6 },
};

// limit slot's top slope from +6 to +12 dBFS (a least value)
inline const std::map<int, double> topRatio {
    { 5, 4.5 }, { 6, 7.5 }, { 17, 5.1 }, { 18, 5.1 }, { 19, 5.1 }, { 25, 7.7 }, { 27, 5.3 }, { 28, 5.3 },
    { 29, 5.3 }, { 45, 8.4 }, { 55, 8.1 }, { 56, 5.5 }, { 57, 5.5 }, { 58, 5.5 }, { 59, 5.5 },
};

// THD+N 0.25-0.75 s after a -30 dBFS programme onset, dB
inline const std::map<int, double> onsetThdDb {
    { 1, -47.5 }, { 2, -45.8 }, { 3, -42.8 }, { 4, -47.4 }, { 6, -47.2 }, { 12, -44.7 }, { 13, -41.0 }, { 14, -41.0 },
    { 17, -47.5 }, { 18, -47.5 }, { 19, -47.5 }, { 21, -45.7 }, { 22, -48.7 }, { 23, -48.7 }, { 24, -47.8 }, { 25, -46.9 },
    { 26, -44.4 }, { 27, -48.9 }, { 28, -48.9 }, { 29, -48.9 }, { 34, -44.0 }, { 42, -44.0 }, { 43, -44.0 }, { 44, -43.0 },
    { 45, -45.7 }, { 46, -43.2 }, { 47, -45.3 }, { 48, -45.3 }, { 49, -45.3 },
};

// THD+N over a fresh instance's first 2 s at -30 dBFS programme (bare: from zero), dB
inline const std::map<int, double> freshThdDb {
    { 1, -35.3 }, { 2, -34.0 }, { 3, -24.9 }, { 4, -27.4 }, { 6, -34.6 }, { 7, -24.9 }, { 8, -24.9 }, { 9, -24.9 },
    { 11, -35.8 }, { 12, -27.0 }, { 13, -26.8 }, { 14, -26.8 }, { 15, -36.0 }, { 16, -35.1 }, { 17, -30.9 }, { 18, -30.9 },
    { 19, -30.9 }, { 20, -38.8 }, { 21, -30.0 }, { 22, -25.4 }, { 23, -25.4 }, { 24, -26.1 }, { 25, -31.9 }, { 26, -34.6 },
    { 27, -26.2 }, { 28, -26.2 }, { 29, -26.2 }, { 30, -33.7 }, { 31, -29.7 }, { 32, -29.7 }, { 33, -29.7 }, { 34, -23.2 },
    { 35, -35.6 }, { 36, -29.4 }, { 37, -29.4 }, { 38, -29.4 }, { 39, -29.4 }, { 40, -35.6 }, { 42, -25.7 }, { 43, -25.7 },
    { 44, -22.8 }, { 45, -38.7 }, { 46, -35.2 }, { 47, -27.1 }, { 48, -27.1 }, { 49, -27.1 }, { 50, -31.3 }, { 51, -32.4 },
    { 52, -32.4 }, { 53, -32.4 }, { 54, -32.4 }, { 55, -37.0 }, { 56, -34.1 }, { 57, -34.1 }, { 58, -34.1 }, { 59, -34.1 },
};

// |plug-in - bare model| THD+N after a -30 dBFS programme onset after a rest, dB
inline const std::map<int, double> onsetGapDb { };

// THD+N over 2 s from the end of a fresh instance's start-up rise, dB
inline const std::map<int, double> startupThdDb {
    { 3, -36.7 }, { 13, -34.2 }, { 14, -34.2 }, { 34, -36.5 },
};

// output rise for a 2 dB step landing below -18 dBFS into the model, dB
inline const std::map<int, double> lawKneeRiseDb { };

// output rise for a 2 dB step landing from -18 to +15 dBFS into the model, dB
inline const std::map<int, double> lawRiseDb {
    { 3, 1.4 },
};

// output rise for a 2 dB step landing above +15 dBFS into the model, dB
inline const std::map<int, double> lawTopRiseDb { };

// |model - reference| output level above +15 dBFS into the model, dB
inline const std::map<int, double> lawErrorDb { };

// slots that ship a sibling's weights (a shorter recovery's), and the sibling
inline const std::map<int, int> carriedFrom {
    { 8, 7 }, { 9, 7 }, { 14, 13 }, { 18, 17 }, { 19, 17 }, { 23, 22 }, { 28, 27 }, { 29, 27 },
    { 32, 31 }, { 33, 31 }, { 37, 36 }, { 38, 36 }, { 39, 36 }, { 43, 42 }, { 48, 47 }, { 49, 47 },
    { 52, 51 }, { 53, 51 }, { 54, 51 }, { 57, 56 }, { 58, 56 }, { 59, 56 },
};

} // namespace sorvane::test::reached
