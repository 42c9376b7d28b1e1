# Cross-compiling for 64-bit ARM Linux with Debian's aarch64 toolchain
# (g++-aarch64-linux-gnu) against a sysroot of Debian's arm64 packages, as
# tools/test-arm64.sh makes it. The tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT SNIPER_SYSROOT)
  set(SNIPER_SYSROOT "$ENV{SNIPER_ARM64_SYSROOT}")
endif()
if(NOT SNIPER_SYSROOT)
  message(FATAL_ERROR "set SNIPER_SYSROOT (or SNIPER_ARM64_SYSROOT) to the arm64 sysroot")
endif()
set(CMAKE_SYSROOT "${SNIPER_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${SNIPER_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR}
    "${SNIPER_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${SNIPER_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${SNIPER_SYSROOT}")

# The sysroot's libraries are found at link time through their own runpath
# links; the linker is told where the arm64 system libraries are.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-rpath-link,${SNIPER_SYSROOT}/usr/lib/aarch64-linux-gnu:${SNIPER_SYSROOT}/lib/aarch64-linux-gnu")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")

# Programs built here run under qemu-user with the sysroot as their root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${SNIPER_SYSROOT}")
