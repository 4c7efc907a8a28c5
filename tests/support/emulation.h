// Whether this test process runs under user-mode emulation (qemu-user, as the
// ARM builds run their suites): the process then bears the emulator's name.
// For the few tests that meet a fault of the emulator rather than ours.
#pragma once

#include <fstream>
#include <string>

namespace testsupport {

inline bool underUserModeEmulation() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name.rfind("qemu-", 0) == 0;
}

}  // namespace testsupport
