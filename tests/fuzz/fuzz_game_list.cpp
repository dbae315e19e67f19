// Fuzzes the installer's reading of its list: any bytes are a list or refused, never an overrun.
#include "disc/game_list.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A buffer of exactly the input's size, so that a read past it is caught.
  char* text = static_cast<char*>(malloc(size ? size : 1));
  if (size) memcpy(text, data, size);
  GameList list;
  if (ReadGameList(text, size, &list)) {
    // What the copier relies on: each file's parts lie within the list's arrays and join up.
    uint64_t total = 0;
    for (size_t e = 0; e < list.entryCount; ++e) {
      const ListEntry& entry = list.entries[e];
      if (entry.folder) continue;
      if (entry.firstPart + entry.partCount > list.partCount) abort();
      uint64_t joined = 0;
      for (size_t p = entry.firstPart; p < entry.firstPart + entry.partCount; ++p) {
        if (list.parts[p].offset != joined || list.parts[p].disc < 1 ||
            list.parts[p].disc > list.discs)
          abort();
        joined += list.parts[p].size;
      }
      if (joined != entry.size) abort();
      total += entry.size;
    }
    if (total != list.totalBytes) abort();
    FreeGameList(&list);
  }
  free(text);
  return 0;
}
