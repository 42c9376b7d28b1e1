# Third-party packages of the engine services (all Debian packages).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
find_package(TinyGLTF REQUIRED)  # glTF models (libtinygltf-dev)
set(SNIPER_TINYGLTF TinyGLTF::TinyGLTF)
if(SNIPER_LIBCXX)
  find_library(STB_LIB stb REQUIRED)
  add_library(sniper_tinygltf STATIC ${CMAKE_SOURCE_DIR}/cmake/libcxx/tinygltf.cpp)
  target_link_libraries(sniper_tinygltf PUBLIC nlohmann_json::nlohmann_json ${STB_LIB})
  target_include_directories(sniper_tinygltf SYSTEM PRIVATE ${STB_INCLUDE_DIR})
  set(SNIPER_TINYGLTF sniper_tinygltf)
endif()

target_include_directories(eng SYSTEM PUBLIC ${RECAST_INCLUDE_DIR} ${STB_INCLUDE_DIR})
target_link_libraries(eng PUBLIC
  PkgConfig::SDL2 PkgConfig::BULLET PkgConfig::GLES PkgConfig::CURL PkgConfig::IMGUI PkgConfig::VORBISFILE
  PkgConfig::PNG PkgConfig::TURBOJPEG ${RECAST_LIB} ${DETOUR_LIB} ${DETOUR_CROWD_LIB} ${SNIPER_TINYGLTF})

# https trusts the certificate authorities of Debian's ca-certificates, built
# into the program (a phone has no store curl could read).
set(SNIPER_CA_BUNDLE /etc/ssl/certs/ca-certificates.crt CACHE FILEPATH
    "PEM bundle of the certificate authorities built into the program")
if(NOT EXISTS "${SNIPER_CA_BUNDLE}")
  message(FATAL_ERROR "${SNIPER_CA_BUNDLE} is missing: apt-get install ca-certificates")
endif()
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/ca_bundle.cpp PROPERTIES
  COMPILE_DEFINITIONS "SNIPER_CA_BUNDLE=\"${SNIPER_CA_BUNDLE}\""
  OBJECT_DEPENDS "${SNIPER_CA_BUNDLE}")
