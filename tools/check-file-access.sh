#!/bin/sh
# Every file the game and the engine read is content (through the content
# reader, SDL's file streams, so a phone reads it from the package) or in the
# user folder (through the user folder's functions); both live in
# src/platform/files.cpp. This fails on any other way of touching a file in
# src/, naming the line. The settings store's SQLite connection is the one
# other opener: it opens its database in the user folder.
src="${1:-$(dirname "$0")/../src}"
pattern='std::(i|o)?fstream|<fstream>|std::filesystem|<filesystem>|\bfopen\(|\bopen\(\s*[^)]*O_|SDL_RWFromFile|SDL_RWFromFP|LoadBinaryFromFile|LoadASCIIFromFile|ov_fopen|stbi_load\(|tjLoadImage|png_init_io|opendir\(|sqlite3_open'
found=$(grep -rnE "$pattern" "$src" --include='*.cpp' --include='*.h' |
  grep -v '^[^:]*/platform/files\.cpp:' |
  grep -vE '^[^:]*/platform/settings\.cpp:[0-9]+:.*sqlite3_open')
if [ -n "$found" ]; then
  echo "file access outside the content reader and the user folder (src/platform/files.h):"
  echo "$found"
  exit 1
fi
echo "file access: only through src/platform/files.h"
