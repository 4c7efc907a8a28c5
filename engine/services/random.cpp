// The shared random engine.
#include "engine/services/random.h"

#include <string>

namespace engine {

Random& Random::instance() {
    static Random random;
    return random;
}

Random::Random() {
    std::random_device device;
    gen_.seed(device());
}

void Random::reset() {
    std::random_device device;
    // Goes through seed() rather than gen_ directly, so that leftover rigged values are dropped
    // too.
    seed(device());
}

int Random::uniformInt(int lo, int hi) {
    if (!rigged_.empty()) {
        const int v = rigged_.front();
        // Taken out before the range check: a value that throws is used up, and the next draw sees
        // the one after it.
        rigged_.pop_front();
        if (v < lo || v > hi)
            throw std::out_of_range("rigged value " + std::to_string(v) + " outside [" + std::to_string(lo) + ", " +
                                    std::to_string(hi) + "]");
        return v;
    }
    // The distribution requires lo <= hi; an empty range gives lo without advancing the generator.
    if (lo > hi) return lo;
    std::uniform_int_distribution<int> dist(lo, hi);
    return dist(gen_);
}

double Random::uniformReal(double lo, double hi) {
    // Written as a negation so that a NaN bound also returns lo.
    if (!(lo < hi)) return lo;
    std::uniform_real_distribution<double> dist(lo, hi);
    return dist(gen_);
}

}  // namespace engine
