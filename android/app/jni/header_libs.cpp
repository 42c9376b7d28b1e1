// The implementations of the header-only libraries that the desktop build takes
// from Debian's shared libraries (libtinygltf, libstb): tinygltf's glTF reader
// and stb's picture reader and writer, compiled once into libmain.so.
#include <nlohmann/json.hpp>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
// Upstream tinygltf includes its own copies of these three; the ones above are used.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_JSON
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>
