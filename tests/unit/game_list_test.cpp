// The installer's list of the game's files: what it takes, what it refuses, and its CRC-32.
#include "disc/game_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The list as text with "|" for tabs and every line ended by CRLF.
std::string List(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    for (const char* c = line; *c; ++c) text += *c == '|' ? '\t' : *c;
    text += "\r\n";
  }
  return text;
}

bool Read(std::string text, GameList* list) { return ReadGameList(&text[0], text.size(), list); }

const char kHead[] = "DISCS|3|30|2|1";

TEST(GameList, ReadsFilesPartsAndFolders) {
  std::string text =
      List({kHead, "F|a b\\game.exe|10|00000001|1", "P|1|program files\\g\\a b\\game.exe|0|10",
            "D|saves", "F|big.dat|20|deadbeef|2", "P|2|program files\\g\\big.dat|0|15",
            "P|3|program files\\g\\big.dat|15|5"});
  GameList list;
  ASSERT_TRUE(ReadGameList(&text[0], text.size(), &list));
  EXPECT_EQ(list.discs, 3);
  EXPECT_EQ(list.totalBytes, 30u);
  ASSERT_EQ(list.entryCount, 3u);
  EXPECT_STREQ(list.entries[0].path, "a b\\game.exe");
  EXPECT_TRUE(list.entries[1].folder);
  EXPECT_EQ(list.entries[2].crc, 0xdeadbeefu);
  ASSERT_EQ(list.entries[2].partCount, 2u);
  const ListPart& second = list.parts[list.entries[2].firstPart + 1];
  EXPECT_EQ(second.disc, 3);
  EXPECT_EQ(second.offset, 15u);
  EXPECT_EQ(second.size, 5u);
  FreeGameList(&list);
}

TEST(GameList, TakesAnEmptyFileAndAnEmptyGame) {
  GameList list;
  EXPECT_TRUE(Read(List({"DISCS|1|0|1|0", "F|empty|0|00000000|1", "P|1|d\\empty|0|0"}), &list));
  FreeGameList(&list);
  EXPECT_TRUE(Read(List({"DISCS|1|0|0|0"}), &list));
  FreeGameList(&list);
}

// Each row breaks one thing in an otherwise good list of one file on disc 1.
TEST(GameList, RefusesWhatTheBuildDidNotWrite) {
  struct Row {
    const char* why;
    std::string text;
  } rows[] = {
      {"no line end at the end", "DISCS\t1\t4\t1\t0\r\nF\tf\t4\t00000000\t1\r\nP\t1\tf\t0\t4"},
      {"a bare LF", "DISCS\t1\t4\t1\t0\nF\tf\t4\t00000000\t1\r\nP\t1\tf\t0\t4\r\n"},
      {"a NUL", List({"DISCS|1|4|1|0", "F|f|4|00000000|1", "P|1|f|0|4"}).replace(17, 1, 1, '\0')},
      {"no head", List({"F|f|4|00000000|1", "P|1|f|0|4"})},
      {"no discs", List({"DISCS|0|4|1|0", "F|f|4|00000000|1", "P|1|f|0|4"})},
      {"a part missing", List({"DISCS|1|4|1|0", "F|f|4|00000000|2", "P|1|f|0|4"})},
      {"a part too many", List({"DISCS|2|4|1|0", "F|f|4|00000000|1", "P|1|f|0|2", "P|2|f|2|2"})},
      {"a gap between parts",
       List({"DISCS|2|4|1|0", "F|f|4|00000000|2", "P|1|f|0|1", "P|2|f|2|2"})},
      {"two parts on one disc",
       List({"DISCS|2|4|1|0", "F|f|4|00000000|2", "P|1|f|0|2", "P|1|f|2|2"})},
      {"a disc past the last", List({"DISCS|1|4|1|0", "F|f|4|00000000|1", "P|2|f|0|4"})},
      {"parts longer than the file", List({"DISCS|1|4|1|0", "F|f|4|00000000|1", "P|1|f|0|5"})},
      {"the head's bytes wrong", List({"DISCS|1|5|1|0", "F|f|4|00000000|1", "P|1|f|0|4"})},
      {"the head's files wrong", List({"DISCS|1|4|2|0", "F|f|4|00000000|1", "P|1|f|0|4"})},
      {"a short CRC", List({"DISCS|1|4|1|0", "F|f|4|0000000|1", "P|1|f|0|4"})},
      {"an upper-case CRC", List({"DISCS|1|4|1|0", "F|f|4|0000000A|1", "P|1|f|0|4"})},
      {"a signed size", List({"DISCS|1|4|1|0", "F|f|+4|00000000|1", "P|1|f|0|4"})},
      {"a size past 2^62",
       List({"DISCS|1|4|1|0", "F|f|99999999999999999999|00000000|1", "P|1|f|0|4"})},
      {"a parent folder", List({"DISCS|1|4|1|0", "F|..\\f|4|00000000|1", "P|1|f|0|4"})},
      {"a root", List({"DISCS|1|4|1|0", "F|\\f|4|00000000|1", "P|1|f|0|4"})},
      {"a drive", List({"DISCS|1|4|1|0", "F|C:f|4|00000000|1", "P|1|f|0|4"})},
      {"a slash", List({"DISCS|1|4|1|0", "F|a/../../f|4|00000000|1", "P|1|f|0|4"})},
      {"an empty name", List({"DISCS|1|4|1|0", "F|a\\\\f|4|00000000|1", "P|1|f|0|4"})},
      {"a disc path outside", List({"DISCS|1|4|1|0", "F|f|4|00000000|1", "P|1|..\\f|0|4"})},
      {"an unknown record", List({"DISCS|1|0|0|0", "X|f"})},
      {"a folder with a field more", List({"DISCS|1|0|0|1", "D|f|0"})},
  };
  for (Row& row : rows) {
    GameList list;
    EXPECT_FALSE(Read(row.text, &list)) << row.why;
    EXPECT_EQ(list.entries, nullptr) << row.why;
  }
}

TEST(GameList, Crc32IsZlibsAndCarriesOn) {
  EXPECT_EQ(Crc32(0, "123456789", 9), 0xcbf43926u);
  EXPECT_EQ(Crc32(Crc32(0, "1234", 4), "56789", 5), 0xcbf43926u);
  EXPECT_EQ(Crc32(0, "", 0), 0u);
}

} // namespace
