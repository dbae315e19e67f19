// gamecopy.exe, the installer's copier: the game's files from every disc into the install
// folder, each checked against the list, or none of them; and their removal, for the uninstaller.
//
//   gamecopy install ARGUMENTS   copies as the list says; exit 0, else what stopped it (Exit)
//   gamecopy remove ARGUMENTS    removes the listed files, then the folders they leave empty
//
// ARGUMENTS is a UTF-16 file the installer writes, one value a line (Line), so that no folder
// name or translated text has to survive a command line's quoting.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: the shell's and the controls' headers build on it.
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include "disc/game_list.h"
#include "disc/gamecopy_resource.h"

namespace {

// What the installer learns from the exit code. The player's Cancel and every failure leave
// nothing of this run's copy behind.
enum Exit {
  kDone = 0,
  kCancelled = 1,
  kDiscMissing = 2, // silent: a disc is in no drive and not beside the installer
  kReadFailed = 3,  // silent: a file could not be read, or was not the listed one
  kWriteFailed = 4, // silent: a file could not be written
  kBadArguments = 5,
};

// The lines of the arguments file, in order.
enum Line {
  kListPath,   // the list: its name in disc 1's disc folder; for remove, its whole path
  kInstallDir, // the folder the game goes into
  kSetupDir,   // the folder setup.exe runs from: disc 1, or the discs copied to a hard disk
  kDiscFolder, // where the identification file lies on every disc
  kIdFile,     // its name
  kIdPrefix,   // its text, before the disc's number
  kSilent,     // 1: no window, no question; a missing disc or a failure ends the copy
  kProgress,   // the wizard's progress bar, as a number, or 0
  kStatus,     // the wizard's line of detail above it, or 0
  kCaption,    // the questions' caption: %1 is the disc's number
  kInsertText, // the request for a disc: %1
  kRetryLabel, // its buttons
  kBrowseLabel,
  kCancelLabel,
  kBrowseTitle, // the folder picker's line: %1
  kNotThatDisc, // a folder picked that does not hold the disc: %1
  kReadError,   // %1 the disc, %2 the file
  kWriteError,  // %2 the file
  kCopyingText, // the detail line while a file is copied: %2
  kLineCount
};

// A path of a file on a disc or in the install folder: the list keeps every path a Joliet disc
// can hold below a folder of MAX_PATH, and a longer one is refused, not cut.
const int kPathRoom = 1024;
// Large sequential reads: a drive reads on in one sweep, and a file costs few calls.
const DWORD kChunk = 256 * 1024;
// The wizard's bar runs from 0 to this, as NSIS sets it.
const int kProgressRange = 30000;

struct Copier {
  wchar_t* lines[kLineCount];
  bool silent;
  HWND progress, status;
  GameList list;
  uint64_t copied;       // bytes of the game copied so far, for the bar
  int barShown;          // the bar's position last sent
  DWORD statusShown;     // when the detail line was last sent
  bool* written;         // each file this run has opened for writing, to take back on failure
  uint32_t* crc;         // each file's CRC-32 so far, carried from disc to disc
  unsigned char* buffer; // kChunk bytes
};

// The arguments file's lines, in place: UTF-16 little-endian, CRLF line ends.
bool ReadArguments(const wchar_t* path, wchar_t** lines, int count, wchar_t** text) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file, NULL), got = 0;
  bool read = false;
  if (size != INVALID_FILE_SIZE && size < (1u << 20)) {
    *text = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size + 2));
    read = *text && ReadFile(file, *text, size, &got, NULL) && got == size;
  }
  CloseHandle(file);
  if (!read) return false;
  wchar_t* line = *text;
  if (*line == 0xfeff) ++line;
  for (int i = 0; i < count; ++i) {
    wchar_t* end = line;
    while (*end && *end != L'\r' && *end != L'\n') ++end;
    bool last = *end == 0;
    if (*end == L'\r' && end[1] == L'\n') *end++ = 0;
    *end = 0;
    lines[i] = line;
    if (last && i + 1 < count) return false;
    line = end + 1;
  }
  return true;
}

// `to` gets `text` with %1 made the disc's number, %2 the file and %n a line end (the arguments
// file has one value a line); cut, never overrun, at `room`.
void Fill(wchar_t* to, int room, const wchar_t* text, int disc, const wchar_t* file) {
  wchar_t number[16];
  wsprintfW(number, L"%d", disc);
  int used = 0;
  for (const wchar_t* c = text; *c && used + 1 < room; ++c) {
    const wchar_t* with = NULL;
    if (c[0] == L'%' && c[1] == L'1') with = number;
    if (c[0] == L'%' && c[1] == L'2') with = file;
    if (c[0] == L'%' && c[1] == L'n') with = L"\r\n";
    if (!with) {
      to[used++] = *c;
      continue;
    }
    for (; *with && used + 1 < room; ++with) to[used++] = *with;
    ++c;
  }
  to[used] = 0;
}

// `to` = `folder` + "\" + the UTF-8 `path` made UTF-16; false where it does not fit.
bool JoinPath(wchar_t* to, const wchar_t* folder, const char* path) {
  int length = lstrlenW(folder);
  if (length + 2 >= kPathRoom) return false;
  lstrcpyW(to, folder);
  if (length && to[length - 1] != L'\\') to[length++] = L'\\';
  int made =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, to + length, kPathRoom - length);
  return made > 0;
}

// Makes every folder of `path` up to its last backslash, below `root` (which exists).
void MakeFolders(const wchar_t* path, int rootLength) {
  wchar_t folder[kPathRoom];
  lstrcpynW(folder, path, kPathRoom);
  for (wchar_t* c = folder + rootLength + 1; *c; ++c) {
    if (*c != L'\\') continue;
    *c = 0;
    CreateDirectoryW(folder, NULL);
    *c = L'\\';
  }
}

uint64_t FileBytes(HANDLE file) {
  LARGE_INTEGER size;
  return GetFileSizeEx(file, &size) ? uint64_t(size.QuadPart) : ~uint64_t(0);
}

// The wizard's bar and detail line, if there is a wizard. Posted and timed out: the wizard's
// own thread draws them, and a hung wizard must not hold up the copy.
void ShowProgress(Copier* copier, const wchar_t* file) {
  if (copier->progress && copier->list.totalBytes) {
    int position = int(copier->copied * kProgressRange / copier->list.totalBytes);
    if (position != copier->barShown) {
      PostMessageW(copier->progress, PBM_SETPOS, WPARAM(position), 0);
      copier->barShown = position;
    }
  }
  DWORD now = GetTickCount();
  if (copier->status && file && now - copier->statusShown >= 100) {
    wchar_t text[kPathRoom + 256];
    Fill(text, kPathRoom + 256, copier->lines[kCopyingText], 0, file);
    DWORD_PTR ignored;
    SendMessageTimeoutW(copier->status, WM_SETTEXT, 0, LPARAM(text), SMTO_ABORTIFHUNG, 500,
                        &ignored);
    copier->statusShown = now;
  }
}

// A question of Retry and Cancel; true for Retry. Silent, there is no one to ask.
bool AskRetry(Copier* copier, Line text, int disc, const wchar_t* file) {
  if (copier->silent) return false;
  wchar_t caption[256], message[kPathRoom + 1024];
  Fill(caption, 256, copier->lines[kCaption], disc, L"");
  Fill(message, kPathRoom + 1024, copier->lines[text], disc, file);
  return MessageBoxW(NULL, message, caption,
                     MB_RETRYCANCEL | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST) == IDRETRY;
}

// `folder` = `root` + "\\" + the disc folder; false where it does not fit.
bool DiscFolder(Copier* copier, const wchar_t* root, wchar_t* folder) {
  if (lstrlenW(root) + lstrlenW(copier->lines[kDiscFolder]) + 2 >= kPathRoom) return false;
  lstrcpyW(folder, root);
  if (folder[0] && folder[lstrlenW(folder) - 1] != L'\\') lstrcatW(folder, L"\\");
  lstrcatW(folder, copier->lines[kDiscFolder]);
  return true;
}

// Whether `root` is disc n: its identification file holds the disc's name, exactly.
bool HoldsDisc(Copier* copier, const wchar_t* root, int disc) {
  char id[256], text[256];
  int length = WideCharToMultiByte(CP_UTF8, 0, copier->lines[kIdPrefix], -1, id, 240, NULL, NULL);
  if (length <= 0) return false;
  wsprintfA(id + length - 1, "%d", disc);
  length = lstrlenA(id);
  wchar_t folder[kPathRoom], path[kPathRoom];
  char name[512];
  if (!DiscFolder(copier, root, folder) ||
      WideCharToMultiByte(CP_UTF8, 0, copier->lines[kIdFile], -1, name, 512, NULL, NULL) <= 0 ||
      !JoinPath(path, folder, name))
    return false;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD got = 0;
  bool match = ReadFile(file, text, sizeof text, &got, NULL) && got == DWORD(length) &&
               memcmp(text, id, got) == 0;
  CloseHandle(file);
  return match;
}

// A folder holds the disc's files when each of its parts is there with its length: discs
// copied to one folder keep only the last one's identification file.
bool HoldsFiles(Copier* copier, const wchar_t* root, int disc) {
  bool any = false;
  for (size_t p = 0; p < copier->list.partCount; ++p) {
    const ListPart& part = copier->list.parts[p];
    if (part.disc != disc) continue;
    wchar_t path[kPathRoom];
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!JoinPath(path, root, part.path) ||
        !GetFileAttributesExW(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow) != part.size)
      return false;
    any = true;
  }
  return any;
}

bool IsCdRom(const wchar_t* path) {
  wchar_t root[4] = {path[0], L':', L'\\', 0};
  return path[0] && path[1] == L':' && GetDriveTypeW(root) == DRIVE_CDROM;
}

// Where disc n is: disc 1 where setup.exe runs; any other in a CD-ROM drive, from Z down to A
// as the menu looks, else in the folder setup.exe runs from if that is a copy on a hard disk.
bool FindDisc(Copier* copier, int disc, wchar_t* root) {
  if (disc == 1) {
    lstrcpynW(root, copier->lines[kSetupDir], kPathRoom);
    return true;
  }
  for (wchar_t letter = L'Z'; letter >= L'A'; --letter) {
    wchar_t drive[4] = {letter, L':', L'\\', 0};
    if (GetDriveTypeW(drive) != DRIVE_CDROM) continue;
    drive[2] = 0;
    if (HoldsDisc(copier, drive, disc)) {
      lstrcpyW(root, drive);
      return true;
    }
  }
  const wchar_t* setup = copier->lines[kSetupDir];
  if (!IsCdRom(setup) && HoldsFiles(copier, setup, disc)) {
    lstrcpynW(root, setup, kPathRoom);
    return true;
  }
  return false;
}

struct Request {
  Copier* copier;
  int disc;
  wchar_t* root;
};

// A folder the player picks, for a disc mounted under another letter or copied: it must carry
// the disc's identification file, or all of the disc's files.
bool BrowseForDisc(HWND owner, Request* request) {
  Copier* copier = request->copier;
  wchar_t title[512], folder[MAX_PATH];
  Fill(title, 512, copier->lines[kBrowseTitle], request->disc, L"");
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.pszDisplayName = folder;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
  if (!chosen) return false;
  bool named = SHGetPathFromIDListW(chosen, folder) != FALSE;
  CoTaskMemFree(chosen);
  if (!named) return false;
  if (HoldsDisc(copier, folder, request->disc) || HoldsFiles(copier, folder, request->disc)) {
    lstrcpyW(request->root, folder);
    return true;
  }
  wchar_t caption[256], message[1024];
  Fill(caption, 256, copier->lines[kCaption], request->disc, L"");
  Fill(message, 1024, copier->lines[kNotThatDisc], request->disc, L"");
  MessageBoxW(owner, message, caption, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

INT_PTR CALLBACK RequestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Request* request = reinterpret_cast<Request*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
  case WM_INITDIALOG: {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    request = reinterpret_cast<Request*>(lParam);
    Copier* copier = request->copier;
    wchar_t text[1024];
    Fill(text, 1024, copier->lines[kCaption], request->disc, L"");
    SetWindowTextW(dialog, text);
    Fill(text, 1024, copier->lines[kInsertText], request->disc, L"");
    SetDlgItemTextW(dialog, IDC_REQUEST_TEXT, text);
    SetDlgItemTextW(dialog, IDRETRY, copier->lines[kRetryLabel]);
    SetDlgItemTextW(dialog, IDC_BROWSE, copier->lines[kBrowseLabel]);
    SetDlgItemTextW(dialog, IDCANCEL, copier->lines[kCancelLabel]);
    SendDlgItemMessageW(dialog, IDC_REQUEST_ICON, STM_SETICON,
                        WPARAM(LoadIconW(NULL, MAKEINTRESOURCEW(32516))), 0); // IDI_INFORMATION
    SetForegroundWindow(dialog);
    return TRUE;
  }
  case WM_COMMAND:
    switch (LOWORD(wParam)) {
    case IDRETRY:
      if (FindDisc(request->copier, request->disc, request->root)) EndDialog(dialog, IDOK);
      return TRUE;
    case IDC_BROWSE:
      if (BrowseForDisc(dialog, request)) EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    }
    break;
  }
  return FALSE;
}

// Disc n's root into `root`: found, or asked for until the player gives it or cancels.
Exit LocateDisc(Copier* copier, int disc, wchar_t* root) {
  if (FindDisc(copier, disc, root)) return kDone;
  if (copier->silent) return kDiscMissing;
  Request request = {copier, disc, root};
  INT_PTR answer = DialogBoxParamW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDD_REQUEST), NULL,
                                   RequestProc, LPARAM(&request));
  return answer == IDOK ? kDone : kCancelled;
}

enum PartResult { kPartCopied, kPartUnread, kPartUnwritten };

// One part, from the disc at `root` into the install folder at its offset; the file's CRC-32
// carried on over it.
PartResult CopyPart(Copier* copier, size_t entry, const ListPart& part, const wchar_t* root,
                    const wchar_t* target) {
  wchar_t source[kPathRoom];
  if (!JoinPath(source, root, part.path)) return kPartUnread;
  HANDLE in = CreateFileW(source, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, NULL);
  if (in == INVALID_HANDLE_VALUE) return kPartUnread;
  if (FileBytes(in) != part.size) {
    CloseHandle(in);
    return kPartUnread;
  }
  MakeFolders(target, lstrlenW(copier->lines[kInstallDir]));
  copier->written[entry] = true;
  HANDLE out =
      CreateFileW(target, GENERIC_WRITE, 0, NULL, part.offset == 0 ? CREATE_ALWAYS : OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, NULL);
  LARGE_INTEGER at;
  at.QuadPart = LONGLONG(part.offset);
  // A part after the first goes where the ones before it ended, and anything after that from
  // an earlier try is cut.
  if (out == INVALID_HANDLE_VALUE || FileBytes(out) < part.offset ||
      !SetFilePointerEx(out, at, NULL, FILE_BEGIN) || !SetEndOfFile(out)) {
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    CloseHandle(in);
    return kPartUnwritten;
  }
  PartResult result = kPartCopied;
  uint64_t left = part.size;
  while (left && result == kPartCopied) {
    DWORD want = left < kChunk ? DWORD(left) : kChunk, got = 0, put = 0;
    if (!ReadFile(in, copier->buffer, want, &got, NULL) || got != want) {
      result = kPartUnread;
    } else if (!WriteFile(out, copier->buffer, got, &put, NULL) || put != got) {
      result = kPartUnwritten;
    } else {
      copier->crc[entry] = Crc32(copier->crc[entry], copier->buffer, got);
      left -= got;
      copier->copied += got;
      ShowProgress(copier, NULL);
    }
  }
  if (!CloseHandle(out) && result == kPartCopied) result = kPartUnwritten;
  CloseHandle(in);
  return result;
}

// Every part disc n holds, in the list's order, which is the order they lie in on the disc.
Exit CopyDisc(Copier* copier, int disc, const wchar_t* root) {
  for (size_t e = 0; e < copier->list.entryCount; ++e) {
    const ListEntry& entry = copier->list.entries[e];
    for (size_t p = entry.firstPart; p < entry.firstPart + entry.partCount; ++p) {
      const ListPart& part = copier->list.parts[p];
      if (part.disc != disc) continue;
      wchar_t target[kPathRoom], shown[kPathRoom];
      if (!JoinPath(target, copier->lines[kInstallDir], entry.path) ||
          !MultiByteToWideChar(CP_UTF8, 0, entry.path, -1, shown, kPathRoom))
        return copier->silent ? kWriteFailed : kCancelled;
      ShowProgress(copier, shown);
      uint32_t crcBefore = copier->crc[e];
      uint64_t copiedBefore = copier->copied;
      for (;;) {
        PartResult result = CopyPart(copier, e, part, root, target);
        // The whole file is checked once its last part is in.
        if (result == kPartCopied && p + 1 == entry.firstPart + entry.partCount &&
            copier->crc[e] != entry.crc)
          result = kPartUnread;
        if (result == kPartCopied) break;
        copier->crc[e] = crcBefore;
        copier->copied = copiedBefore;
        Line text = result == kPartUnread ? kReadError : kWriteError;
        if (!AskRetry(copier, text, disc, shown))
          return copier->silent ? (result == kPartUnread ? kReadFailed : kWriteFailed) : kCancelled;
      }
    }
  }
  return kDone;
}

// Removes the files the list names (all of them, or those `only` marks), then every folder of
// theirs that is left empty, deepest first; a folder that holds anything else stays.
void RemoveListed(const GameList& list, const wchar_t* installDir, const bool* only) {
  for (size_t e = list.entryCount; e-- > 0;) {
    const ListEntry& entry = list.entries[e];
    wchar_t path[kPathRoom];
    if (entry.folder || (only && !only[e]) || !JoinPath(path, installDir, entry.path)) continue;
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path);
  }
  // Folders, from the deepest: those above each file, and an empty folder's own.
  int deepest = 0;
  for (size_t e = 0; e < list.entryCount; ++e) {
    int names = list.entries[e].folder ? 1 : 0;
    for (const char* c = list.entries[e].path; *c; ++c) names += *c == '\\';
    if (names > deepest) deepest = names;
  }
  for (int depth = deepest; depth >= 1; --depth) {
    for (size_t e = 0; e < list.entryCount; ++e) {
      const ListEntry& entry = list.entries[e];
      wchar_t path[kPathRoom];
      if ((only && !only[e]) || !JoinPath(path, installDir, entry.path)) continue;
      // Cut after `depth` names below the install folder, where the entry has that many.
      int names = 0;
      wchar_t* c = path + lstrlenW(installDir) + 1;
      while (*c && !(*c == L'\\' && ++names == depth)) ++c;
      if (*c == 0 && !(entry.folder && ++names == depth)) continue;
      *c = 0;
      RemoveDirectoryW(path);
    }
  }
}

// The list itself beside the game, for the uninstaller: written last, so it is there only when
// everything it names is.
bool KeepList(const wchar_t* installDir, const wchar_t* name, const char* text, DWORD length) {
  wchar_t path[kPathRoom];
  if (lstrlenW(installDir) + lstrlenW(name) + 2 >= kPathRoom) return false;
  lstrcpyW(path, installDir);
  lstrcatW(path, L"\\");
  lstrcatW(path, name);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool done = WriteFile(file, text, length, &put, NULL) && put == length;
  return CloseHandle(file) && done;
}

// The list's bytes, as read, and a copy to read in place; false if it cannot be read or is not
// a list.
bool LoadList(const wchar_t* path, char** raw, DWORD* length, char** text, GameList* list) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file, NULL), got = 0;
  bool read = false;
  if (size != INVALID_FILE_SIZE && size < (256u << 20)) {
    HANDLE heap = GetProcessHeap();
    *raw = static_cast<char*>(HeapAlloc(heap, 0, size + 1));
    *text = static_cast<char*>(HeapAlloc(heap, 0, size + 1));
    read = *raw && *text && ReadFile(file, *raw, size, &got, NULL) && got == size;
  }
  CloseHandle(file);
  if (!read) return false;
  memcpy(*text, *raw, size);
  (*text)[size] = 0;
  *length = size;
  return ReadGameList(*text, size, list);
}

HWND WindowFrom(const wchar_t* number) {
  ULONG_PTR value = 0;
  for (const wchar_t* c = number; *c >= L'0' && *c <= L'9'; ++c) value = value * 10 + (*c - L'0');
  return reinterpret_cast<HWND>(value);
}

Exit Install(Copier* copier) {
  char *raw = NULL, *text = NULL;
  DWORD length = 0;
  wchar_t folder[kPathRoom], listPath[kPathRoom];
  char name[512];
  if (!DiscFolder(copier, copier->lines[kSetupDir], folder) ||
      WideCharToMultiByte(CP_UTF8, 0, copier->lines[kListPath], -1, name, 512, NULL, NULL) <= 0 ||
      !JoinPath(listPath, folder, name) || !LoadList(listPath, &raw, &length, &text, &copier->list))
    return kBadArguments;
  HANDLE heap = GetProcessHeap();
  size_t entries = copier->list.entryCount ? copier->list.entryCount : 1;
  copier->written = static_cast<bool*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, entries * sizeof(bool)));
  copier->crc = static_cast<uint32_t*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, entries * 4));
  copier->buffer = static_cast<unsigned char*>(HeapAlloc(heap, 0, kChunk));
  if (!copier->written || !copier->crc || !copier->buffer) return kWriteFailed;

  Exit result = kDone;
  for (int disc = 1; disc <= copier->list.discs && result == kDone; ++disc) {
    bool holds = false;
    for (size_t p = 0; p < copier->list.partCount; ++p) holds |= copier->list.parts[p].disc == disc;
    if (!holds) continue;
    wchar_t root[kPathRoom];
    result = LocateDisc(copier, disc, root);
    if (result == kDone) result = CopyDisc(copier, disc, root);
  }
  if (result == kDone) {
    for (size_t e = 0; e < copier->list.entryCount; ++e) {
      const ListEntry& entry = copier->list.entries[e];
      wchar_t path[kPathRoom];
      if (!entry.folder) continue;
      copier->written[e] = true;
      if (!JoinPath(path, copier->lines[kInstallDir], entry.path)) continue;
      lstrcatW(path, L"\\");
      MakeFolders(path, lstrlenW(copier->lines[kInstallDir]));
    }
    if (!KeepList(copier->lines[kInstallDir], copier->lines[kListPath], raw, length))
      result = copier->silent ? kWriteFailed : kCancelled;
  }
  if (result != kDone) RemoveListed(copier->list, copier->lines[kInstallDir], copier->written);
  ShowProgress(copier, NULL);
  return result;
}

Exit Remove(Copier* copier) {
  char *raw = NULL, *text = NULL;
  DWORD length = 0;
  if (!LoadList(copier->lines[kListPath], &raw, &length, &text, &copier->list))
    return kBadArguments;
  RemoveListed(copier->list, copier->lines[kInstallDir], NULL);
  return kDone;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // An empty drive looked at must not stop the copy with the system's "no disk" box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments || count != 3) return kBadArguments;
  Copier copier = {};
  wchar_t* text = NULL;
  bool install = lstrcmpW(arguments[1], L"install") == 0;
  int lines = install ? kLineCount : kInstallDir + 1;
  if (!ReadArguments(arguments[2], copier.lines, lines, &text)) return kBadArguments;
  if (!install) return lstrcmpW(arguments[1], L"remove") == 0 ? Remove(&copier) : kBadArguments;

  copier.silent = copier.lines[kSilent][0] == L'1';
  copier.progress = WindowFrom(copier.lines[kProgress]);
  copier.status = WindowFrom(copier.lines[kStatus]);
  copier.barShown = -1;
  copier.statusShown = GetTickCount() - 1000;
  if (!copier.silent) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitialize(NULL);
  }
  return Install(&copier);
}
