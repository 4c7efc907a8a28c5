// Sums on gold, counters and fees that stop at the ends of int instead of
// wrapping: gold the host capped at 2,147,483,647 stays there after a win, and
// a count or a fee read from a file cannot turn a sum negative.
#pragma once

#include <climits>

// value + amount, held within [INT_MIN, INT_MAX].
inline int SaturatingAdd(int value, long long amount) {
    // amount is first held to a range where the sum cannot overflow a long long.
    if (amount > 2LL * INT_MAX) amount = 2LL * INT_MAX;
    if (amount < 2LL * INT_MIN) amount = 2LL * INT_MIN;
    const long long sum = static_cast<long long>(value) + amount;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

// value - amount, held the same way.
inline int SaturatingSub(int value, long long amount) {
    return SaturatingAdd(value, amount < -2LL * INT_MAX ? 2LL * INT_MAX : -amount);
}

// factor * value, held the same way (the battle prize: twice the fee).
inline int SaturatingMul(int value, int factor) {
    const long long product = static_cast<long long>(value) * factor;
    if (product > INT_MAX) return INT_MAX;
    if (product < INT_MIN) return INT_MIN;
    return static_cast<int>(product);
}
