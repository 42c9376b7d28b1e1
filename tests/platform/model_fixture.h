// Tiny glTF files for the model tests, written with tinygltf.
//
// Both are in glTF's own right-handed frame, so the tests also see the
// loader's mirroring of X:
//   write_crate(path)  a textured square "body" (2 x 2, in the XY plane facing
//                      glTF's +Z, centred at glTF (1, 0, 0)) with a child
//                      square "rotor" 1 up; a 2 x 2 texture (red, green / blue,
//                      white; top row first) embedded, or referenced as
//                      textures/<texture_uri> when given.
//   write_arm(path)    a skinned strip 0.2 wide from y = 0 to 2 facing +Z, on two
//                      joints "root" (origin) and "tip" (1 up, child of root):
//                      vertices at y <= 1 follow root, above it tip. Clips
//                      "bend" (tip turns 0 -> 90 degrees about glTF +Z over 1 s)
//                      and "lift" (root rises 0 -> 1 over 2 s). Distant and
//                      tiny forms "strip_lod1", "strip_lod2" (the same strip).
#pragma once

#include <string>

namespace modeltest {

bool write_crate(const std::string& path, const std::string& texture_uri = "");
bool write_arm(const std::string& path);

}  // namespace modeltest
