// The list of the game's files the installer copies from the discs: read, checked, and CRC-32.
#include "disc/game_list.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Splits `line` at tabs into at most `most` fields; the count of fields, or most + 1 for more.
size_t SplitFields(char* line, char** fields, size_t most) {
  size_t count = 0;
  for (char* field = line;;) {
    if (count == most) return most + 1;
    fields[count++] = field;
    char* tab = strchr(field, '\t');
    if (!tab) return count;
    *tab = 0;
    field = tab + 1;
  }
}

// A count or length: decimal digits only, below 2^62, so that sums of them cannot overflow.
bool ReadNumber(const char* text, uint64_t* value) {
  if (!*text) return false;
  uint64_t n = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9' || n > (uint64_t(1) << 62) / 10) return false;
    n = n * 10 + uint64_t(*c - '0');
  }
  if (n >= uint64_t(1) << 62) return false;
  *value = n;
  return true;
}

bool ReadCrc(const char* text, uint32_t* value) {
  if (strlen(text) != 8) return false;
  uint32_t n = 0;
  for (const char* c = text; *c; ++c) {
    int digit = *c >= '0' && *c <= '9' ? *c - '0' : *c >= 'a' && *c <= 'f' ? *c - 'a' + 10 : -1;
    if (digit < 0) return false;
    n = n << 4 | uint32_t(digit);
  }
  *value = n;
  return true;
}

// A path the installer may join to a folder: names split by single backslashes, none of them
// empty, "." or "..", and nothing that would make the whole a drive, a stream or a device path.
bool SafePath(const char* path) {
  if (!*path) return false;
  const char* name = path;
  for (const char* c = path;; ++c) {
    if (*c == '\\' || *c == 0) {
      size_t length = size_t(c - name);
      if (length == 0) return false;
      if (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'))) return false;
      if (*c == 0) return true;
      name = c + 1;
    } else if (static_cast<unsigned char>(*c) < 0x20 || strchr("/:*?\"<>|", *c)) {
      return false;
    }
  }
}

} // namespace

bool ReadGameList(char* text, size_t length, GameList* list) {
  memset(list, 0, sizeof *list);
  if (length < 2 || memchr(text, 0, length) || text[length - 2] != '\r' || text[length - 1] != '\n')
    return false;
  size_t lines = 0;
  for (size_t i = 0; i < length; ++i) lines += text[i] == '\n';
  // The text need not end in a zero: its last line end becomes one.
  text[length - 1] = 0;
  // The list's lines bound both counts; none is bigger than the text.
  list->entries = static_cast<ListEntry*>(calloc(lines, sizeof(ListEntry)));
  list->parts = static_cast<ListPart*>(calloc(lines, sizeof(ListPart)));
  if (!list->entries || !list->parts) {
    FreeGameList(list);
    return false;
  }

  uint64_t files = 0, folders = 0, sum = 0;
  uint64_t headFiles = 0, headFolders = 0;
  bool good = true;
  char* line = text;
  for (size_t index = 0; good && index < lines; ++index) {
    // Each line ends in CR LF; the last one's LF is the zero now.
    char* end = strchr(line, '\r');
    if (!end || (end[1] != '\n' && end != text + length - 2)) {
      good = false;
      break;
    }
    *end = 0;
    // A LF of its own means the list is not what the build wrote.
    if (strchr(line, '\n')) {
      good = false;
      break;
    }
    char* fields[6];
    size_t count = SplitFields(line, fields, 5);
    ListEntry* last = list->entryCount ? &list->entries[list->entryCount - 1] : NULL;
    uint64_t a = 0, b = 0, c = 0;
    if (index == 0) {
      good = count == 5 && strcmp(fields[0], "DISCS") == 0 && ReadNumber(fields[1], &a) && a >= 1 &&
             a <= 999 && ReadNumber(fields[2], &list->totalBytes) &&
             ReadNumber(fields[3], &headFiles) && ReadNumber(fields[4], &headFolders);
      list->discs = int(a);
    } else if (last && !last->folder && list->partCount - last->firstPart < last->partCount) {
      // A file's parts follow it, each on a later disc, each starting where the one before ended.
      ListPart* part = &list->parts[list->partCount];
      uint64_t joined = 0;
      for (size_t p = last->firstPart; p < list->partCount; ++p) joined += list->parts[p].size;
      int before = list->partCount > last->firstPart ? list->parts[list->partCount - 1].disc : 0;
      good = count == 5 && strcmp(fields[0], "P") == 0 && ReadNumber(fields[1], &a) &&
             a > uint64_t(before) && a <= uint64_t(list->discs) && SafePath(fields[2]) &&
             ReadNumber(fields[3], &b) && b == joined && ReadNumber(fields[4], &c) &&
             b + c <= last->size;
      if (good) {
        *part = ListPart{int(a), fields[2], b, c};
        ++list->partCount;
        if (list->partCount - last->firstPart == last->partCount) good = b + c == last->size;
      }
    } else if (count == 5 && strcmp(fields[0], "F") == 0) {
      ListEntry* entry = &list->entries[list->entryCount];
      good = SafePath(fields[1]) && ReadNumber(fields[2], &a) && ReadCrc(fields[3], &entry->crc) &&
             ReadNumber(fields[4], &b) && b >= 1 && b <= uint64_t(list->discs);
      if (good) {
        entry->path = fields[1];
        entry->size = a;
        entry->firstPart = list->partCount;
        entry->partCount = size_t(b);
        ++list->entryCount;
        ++files;
        sum += a;
        good = sum < uint64_t(1) << 62;
      }
    } else if (count == 2 && strcmp(fields[0], "D") == 0) {
      good = SafePath(fields[1]);
      if (good) {
        list->entries[list->entryCount++] = ListEntry{fields[1], true, 0, 0, 0, 0};
        ++folders;
      }
    } else {
      good = false;
    }
    line = end + 2;
  }
  // The last file's parts must all be there, and the head must count what follows it.
  if (good && list->entryCount) {
    ListEntry* last = &list->entries[list->entryCount - 1];
    good = last->folder || list->partCount - last->firstPart == last->partCount;
  }
  if (!good || files != headFiles || folders != headFolders || sum != list->totalBytes) {
    FreeGameList(list);
    return false;
  }
  return true;
}

void FreeGameList(GameList* list) {
  free(list->entries);
  free(list->parts);
  memset(list, 0, sizeof *list);
}

uint32_t Crc32(uint32_t crc, const void* bytes, size_t length) {
  static uint32_t table[256];
  if (!table[1]) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  }
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  crc = ~crc;
  while (length--) crc = table[(crc ^ *p++) & 0xff] ^ (crc >> 8);
  return ~crc;
}
