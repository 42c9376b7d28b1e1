// ca_bundle.cpp - the certificate authorities https trusts, built into the
// program from Debian's ca-certificates (SNIPER_CA_BUNDLE, set by CMake).
#include <string_view>

#include "platform/http.h"

#ifndef SNIPER_CA_BUNDLE
#error "SNIPER_CA_BUNDLE names the PEM bundle to build in"
#endif

// The file's bytes, as the assembler reads them: no generated source, and a
// change of the bundle rebuilds this file only (CMake's OBJECT_DEPENDS).
asm(".pushsection .rodata\n"
    ".global sniper_ca_bundle_begin\n"
    ".hidden sniper_ca_bundle_begin\n"
    "sniper_ca_bundle_begin:\n"
    ".incbin \"" SNIPER_CA_BUNDLE "\"\n"
    ".global sniper_ca_bundle_end\n"
    ".hidden sniper_ca_bundle_end\n"
    "sniper_ca_bundle_end:\n"
    ".popsection\n");

extern "C" const char sniper_ca_bundle_begin[];
extern "C" const char sniper_ca_bundle_end[];

namespace eng {

std::string_view ca_bundle() {
  return {sniper_ca_bundle_begin, size_t(sniper_ca_bundle_end - sniper_ca_bundle_begin)};
}

}  // namespace eng
