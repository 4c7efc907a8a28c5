# Cross-building for arm64 Linux with Debian's cross compiler and the :arm64
# multiarch libraries; programs run under qemu-user (make test-cross).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The multiarch libraries live in /usr/lib/aarch64-linux-gnu beside the host's, and their
# headers in /usr/include (with /usr/include/aarch64-linux-gnu for what differs), so the
# search root is / and the library architecture picks the right folders.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The arm64 dynamic loader and libraries are installed natively (multiarch), so
# qemu needs no -L prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
set(ZIRK_JDK_HOME /usr/lib/jvm/java-17-openjdk-arm64)
