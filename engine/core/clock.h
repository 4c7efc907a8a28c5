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

inline Ticks secondsToTicks(double seconds) {
    return static_cast<Ticks>(std::llround(seconds * kTicksPerSecond));
}
inline constexpr double ticksToSeconds(Ticks t) {
    return static_cast<double>(t) / kTicksPerSecond;
}

// "Nothing is due": returned by the next-event queries when no timer or action waits.
inline constexpr Ticks kNoEvent = INT64_MAX;

}  // namespace engine
