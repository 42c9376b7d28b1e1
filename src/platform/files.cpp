// files.cpp - the content reader (SDL file streams) and the user folder's files.
#include "platform/files.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace eng {

namespace fs = std::filesystem;

namespace {

std::string join_path(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  std::string r(a);
  if (r.back() != '/') r += '/';
  r += b;
  return r;
}

// One SDL stream read whole: a file's size is known on the desktop and in the
// package (assets are stored, or inflated by the asset manager on demand).
// Larger than any file the game ships: a size past it is not believed.
constexpr Sint64 kMaxContentBytes = Sint64(1) << 30;

// One SDL stream read whole. Its size is known for a file on the desktop and
// an asset in the package; a stream that cannot tell (or tells nonsense, as a
// folder opened by mistake does) is read in pieces, and reading nothing from
// it is a failure.
template <class Bytes>
bool read_stream(const std::string& path, Bytes& out) {
  out.clear();
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  Sint64 n = SDL_RWsize(rw);
  bool ok = true;
  if (n > 0 && n < kMaxContentBytes) {
    out.resize(size_t(n));
    ok = SDL_RWread(rw, out.data(), 1, size_t(n)) == size_t(n);
  } else if (n != 0) {
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    char buf[16384];
    for (size_t got; (got = SDL_RWread(rw, buf, 1, sizeof buf)) > 0;) {
      out.insert(out.end(), buf, buf + got);
      if (Sint64(out.size()) > kMaxContentBytes) break;
    }
    ok = !out.empty() && Sint64(out.size()) <= kMaxContentBytes;
  }
  SDL_RWclose(rw);
  if (!ok) out.clear();
  return ok;
}

template <class Bytes>
bool read_plain(const std::string& path, Bytes& out) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[16384];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) out.clear();
  return ok;
}

}  // namespace

// ------------------------------------------------------------------ content

namespace content {

std::string path(std::string_view root, std::string_view rel) { return join_path(root, rel); }

bool read(const std::string& path, std::string& out) { return read_stream(path, out); }
bool read(const std::string& path, std::vector<unsigned char>& out) { return read_stream(path, out); }

bool exists(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  // A folder opens on some systems but gives no bytes.
  char byte;
  bool ok = SDL_RWsize(rw) == 0 || SDL_RWread(rw, &byte, 1, 1) == 1;
  SDL_RWclose(rw);
  return ok;
}

}  // namespace content

// ------------------------------------------------------------------ user folder

namespace user_files {

std::string parent(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string join(std::string_view folder, std::string_view name) { return join_path(folder, name); }

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

int64_t size(const std::string& path) {
  std::error_code ec;
  auto n = fs::file_size(path, ec);
  return ec ? -1 : int64_t(n);
}

bool is_folder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool make_folder(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (fs::is_directory(path, ec)) return true;
  if (error) *error = ec ? ec.message() : "not a folder";
  return false;
}

bool read(const std::string& path, std::string& out) { return read_plain(path, out); }
bool read(const std::string& path, std::vector<unsigned char>& out) { return read_plain(path, out); }

bool write(const std::string& path, std::string_view bytes, std::string* error) {
  if (std::string dir = parent(path); !dir.empty()) make_folder(dir);
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int err = errno;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    if (error) *error = std::strerror(err ? err : errno);
    std::remove(tmp.c_str());
    return false;
  }
  return rename(tmp, path, error);  // a reader never sees half a file
}

bool rename(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec && error) *error = ec.message();
  return !ec;
}

bool remove(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  return !fs::exists(path, ec);
}

Appender::~Appender() {
  if (file_) std::fclose(file_);
}

bool Appender::open(const std::string& path, std::string* error) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "a");
  if (!file_ && error) *error = std::strerror(errno);
  return file_ != nullptr;
}

bool Appender::append(std::string_view bytes, std::string* error) {
  if (!file_) {
    if (error) *error = "not open";
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  return true;
}

std::string temp_folder() {
  std::error_code ec;
  fs::path p = fs::temp_directory_path(ec);
  return ec ? std::string("/tmp") : p.string();
}

}  // namespace user_files

}  // namespace eng
