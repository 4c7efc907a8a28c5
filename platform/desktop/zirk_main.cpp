// zirk: the desktop game (a window), or with --headless the scripted driver.
#include "platform/desktop/driver.h"

int main(int argc, char** argv) {
    return zirk::driver::desktopMain(argc, argv);
}
