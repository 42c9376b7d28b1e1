// tinygltf's implementation for the libc++ build (preset clang-libcxx): Debian's
// libtinygltf is built against libstdc++ and its interface is made of standard
// types, so that build compiles the library from Debian's header instead. The
// pictures are decoded by Debian's libstb.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
