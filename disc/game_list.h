// The list of the game's files the installer copies from the discs: read, checked, and CRC-32.
#ifndef DISC_GAME_LIST_H
#define DISC_GAME_LIST_H

#include <stddef.h>
#include <stdint.h>

// One file's share of one disc: the bytes [offset, offset + size) of the file, which the disc
// holds at `path` (below the disc's root).
struct ListPart {
  int disc;
  const char* path;
  uint64_t offset;
  uint64_t size;
};

// A file of the game (or, with `folder`, an empty folder), at `path` below the install folder,
// with its parts in the order they join.
struct ListEntry {
  const char* path;
  bool folder;
  uint64_t size;
  uint32_t crc;
  size_t firstPart;
  size_t partCount;
};

struct GameList {
  int discs;
  uint64_t totalBytes;
  ListEntry* entries;
  size_t entryCount;
  ListPart* parts;
  size_t partCount;
};

// Reads the list's text in place (`text` is changed, and must outlive `list`): UTF-8, one record
// a line, tab-separated fields, CRLF line ends. False, with `list` empty, for anything but a
// whole, consistent list whose every path stays below the folder it is joined to.
bool ReadGameList(char* text, size_t length, GameList* list);
void FreeGameList(GameList* list);

// The CRC-32 zlib and the list use, carried on over the next bytes: start with 0.
uint32_t Crc32(uint32_t crc, const void* bytes, size_t length);

#endif // DISC_GAME_LIST_H
