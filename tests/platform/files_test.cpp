// The content reader and the user folder's files (platform/files.h).
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test starts from the same small tree. The process id in the name keeps test programs
// running at the same time apart, and SetUp wipes the folder first because a run that died early
// may have left one under the same id.
struct FilesTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("sniper_files_" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    // The temporary stream closes at the end of the statement, which leaves a file of zero bytes.
    std::ofstream(dir / "empty");
    // The length 3 keeps the zero byte in the middle; built from the literal alone, the string
    // would stop after "a".
    std::ofstream(dir / "some", std::ios::binary) << std::string("a\0b", 3);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string at(const char* name) const { return (dir / name).string(); }
};

TEST_F(FilesTest, ContentReadsWholeFilesAndRefusesFoldersAndMissingOnes) {
  struct Case {
    const char* name;
    bool readable;
    std::string bytes;
  };
  const Case cases[] = {
      {"some", true, std::string("a\0b", 3)},
      {"empty", true, ""},
      {"folder", false, ""},
      {"missing", false, ""},
  };
  for (const Case& c : cases) {
    // The old text must be gone after a failed read too: for "folder" and "missing" the expected
    // result is an empty string.
    std::string text = "old";
    EXPECT_EQ(eng::content::read(at(c.name), text), c.readable) << c.name;
    EXPECT_EQ(text, c.bytes) << c.name;
    EXPECT_EQ(eng::content::exists(at(c.name)), c.readable) << c.name;
  }
  EXPECT_EQ(eng::content::path("data", "scenes/a.json"), "data/scenes/a.json");
  // A slash already at the end of the root is not doubled.
  EXPECT_EQ(eng::content::path("data/", "x"), "data/x");
}

TEST_F(FilesTest, UserFilesAreWrittenWholeIntoNewFoldersReadBackAndAppendedTo) {
  // Neither "a" nor "a/b" exists yet, so the write has to create both.
  std::string file = at("a/b/nav.bin");
  ASSERT_TRUE(eng::user_files::write(file, std::string("\x01\x02", 2)));
  EXPECT_TRUE(eng::user_files::is_folder(at("a/b")));
  EXPECT_FALSE(eng::user_files::exists(file + ".tmp")) << "the temporary file is renamed";
  std::string back;
  ASSERT_TRUE(eng::user_files::read(file, back));
  EXPECT_EQ(back, std::string("\x01\x02", 2));
  EXPECT_EQ(eng::user_files::size(file), 2);
  // -1 marks a missing file, since no real file has a negative size.
  EXPECT_EQ(eng::user_files::size(at("missing")), -1);

  // A file whose folder cannot exist (a file stands in its place) is not
  // written, and says why.
  std::string why;
  EXPECT_FALSE(eng::user_files::write(at("some/x"), "y", &why));
  EXPECT_FALSE(why.empty());

  eng::user_files::Appender journal;
  ASSERT_TRUE(journal.open(at("journal")));
  EXPECT_TRUE(journal.append("one\n"));
  EXPECT_TRUE(journal.append("two\n"));
  // The journal is still open here, so each append must have reached the file by the time it
  // returned.
  ASSERT_TRUE(eng::user_files::read(at("journal"), back));
  EXPECT_EQ(back, "one\ntwo\n");
  EXPECT_FALSE(eng::user_files::Appender().open(at("folder"), &why));

  EXPECT_TRUE(eng::user_files::remove(file));
  // Removing a missing file counts as success, so callers need not check first.
  EXPECT_TRUE(eng::user_files::remove(file)) << "already gone";
  EXPECT_EQ(eng::user_files::parent("/x/y/settings.db"), "/x/y");
  EXPECT_EQ(eng::user_files::parent("settings.db"), "");
  EXPECT_EQ(eng::user_files::join("/x/y", "navcache"), "/x/y/navcache");
}

}  // namespace
