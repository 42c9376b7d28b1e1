// files.h - the only two ways the game touches files: the content it ships and
// the user folder it writes.
//
// Content (scenes, prefabs, materials, meshes, models, pictures, sounds,
// fonts, term tables, animation controllers, ad tables) is read-only and is
// read through SDL's file streams: on the desktop an ordinary file under the
// data folder, on Android a file inside the package's assets when the content
// root is a relative path ("data"). Nothing here probes folders, because the
// package has none to probe: a file either opens or it does not.
//
// The user folder (settings, the navigation cache, the analytics journal,
// fetched tables) is an ordinary folder on every platform (SDL_GetPrefPath);
// its files are read, written whole (through a temporary file and a rename, so
// a reader never sees half of one), appended to and moved aside here.
//
// Nothing here logs: the caller knows what a missing file means and says so
// once in its own words.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

namespace content {

// `root` joined with a path inside it ("scenes/menu.json").
std::string path(std::string_view root, std::string_view rel);

// The whole file as bytes; false when it cannot be opened or read (`out` is
// then left empty).
bool read(const std::string& path, std::string& out);
bool read(const std::string& path, std::vector<unsigned char>& out);

// True when the file opens for reading.
bool exists(const std::string& path);

}  // namespace content

namespace user_files {

// The folder part of a path ("" for a bare name), and a path joined to a folder.
std::string parent(std::string_view path);
std::string join(std::string_view folder, std::string_view name);

bool exists(const std::string& path);
// Size in bytes, -1 when there is no such file.
int64_t size(const std::string& path);
bool is_folder(const std::string& path);
// Makes the folder and its parents; false (with `error` set) when it is not a
// folder afterwards.
bool make_folder(const std::string& path, std::string* error = nullptr);

bool read(const std::string& path, std::string& out);
bool read(const std::string& path, std::vector<unsigned char>& out);
// Replaces the file whole: written beside it, then renamed over it. Makes the
// folder when it is missing. False (with `error` set) when that fails; the old
// file is then untouched.
bool write(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Renames; false (with `error` set) on failure.
bool rename(const std::string& from, const std::string& to, std::string* error = nullptr);
// Removes a file; true when it is gone (or never was).
bool remove(const std::string& path);

// A file kept open for adding lines at its end (a journal). Every line is
// flushed as it is written.
class Appender {
 public:
  Appender() = default;
  ~Appender();
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;
  // Opens (creating) the file; false with `error` set when it cannot.
  bool open(const std::string& path, std::string* error = nullptr);
  bool is_open() const { return file_ != nullptr; }
  // False with `error` set when the bytes could not all be written.
  bool append(std::string_view bytes, std::string* error = nullptr);

 private:
  std::FILE* file_ = nullptr;
};

// The system's folder for temporary files ("/tmp" when it names none).
std::string temp_folder();

}  // namespace user_files

}  // namespace eng
