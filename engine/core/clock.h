// The engine's time base. Every duration is kept in integer ticks so that
// stepping one frame at a time and jumping straight to the next due event give
// bit-identical results. 60 000 ticks make a second; a frame at 60 fps is 1 000.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

using Ticks = int64_t;

inline constexpr Ticks kTicksPerSecond = 60000;
inline constexpr Ticks kTicksPerFrame = kTicksPerSecond / 60;

// The nearest tick, halves away from zero (std::llround without the library
// call: below 2^52 a value minus its integer part is exact).
inline Ticks secondsToTicks(double seconds) {
    const double x = seconds * kTicksPerSecond;
    if (!(std::fabs(x) < 0x1p52)) return static_cast<Ticks>(std::llround(x));
    Ticks t = static_cast<Ticks>(x);  // toward zero
    const double rest = x - static_cast<double>(t);
    if (rest >= 0.5)
        ++t;
    else if (rest <= -0.5)
        --t;
    return t;
}
inline constexpr double ticksToSeconds(Ticks t) {
    return static_cast<double>(t) / kTicksPerSecond;
}

// "Nothing is due": returned by the next-event queries when no timer or action waits.
inline constexpr Ticks kNoEvent = INT64_MAX;

}  // namespace engine
