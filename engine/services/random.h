// The shared random engine: one std::mt19937 seeded from std::random_device.
// Every draw of the game goes through randomInt so that tests and the driver
// can re-seed it or rig the next draws.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <stdexcept>

namespace engine {

class Random {
public:
    static Random& instance();
    std::mt19937& generator() { return gen_; }
    void seed(uint32_t s) {
        gen_.seed(s);
        rigged_.clear();
    }

    // Uniform integer in [lo, hi]. A rigged value is returned first when one is
    // queued; a rigged value outside [lo, hi] throws std::out_of_range (the
    // driver reports it as an error).
    int uniformInt(int lo, int hi);
    // Uniform real in [lo, hi).
    double uniformReal(double lo, double hi);

    void rig(const std::deque<int>& values) { rigged_.insert(rigged_.end(), values.begin(), values.end()); }
    void clearRig() { rigged_.clear(); }
    size_t riggedLeft() const { return rigged_.size(); }

    // Back to the state of a new process: seeded from std::random_device, nothing rigged.
    void reset();

private:
    Random();
    std::mt19937 gen_;
    std::deque<int> rigged_;
};

inline int randomInt(int lo, int hi) {
    return Random::instance().uniformInt(lo, hi);
}

}  // namespace engine
