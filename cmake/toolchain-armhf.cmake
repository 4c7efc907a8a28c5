# Cross-building for armhf Linux with Debian's cross compiler and the :armhf
# multiarch libraries; programs run under qemu-user (make test-cross).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# GCC notes every standard container iterator passed by value that the ABI of GCC 7.1 changed:
# nothing of ours mixes objects built by older compilers.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# The multiarch libraries live in /usr/lib/arm-linux-gnueabihf beside the host's, and their
# headers in /usr/include (with /usr/include/arm-linux-gnueabihf for what differs), so the
# search root is / and the library architecture picks the right folders.
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The armhf dynamic loader and libraries are installed natively (multiarch), so
# qemu needs no -L prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
set(ZIRK_JDK_HOME /usr/lib/jvm/java-17-openjdk-armhf)
