// Reads message boxes (and dialogs) by their caption, as another program sees them: the one
// reader of boxes for the Wine tests, the tour and the harness, with one report.
//
//   message_box CAPTION --appear SECONDS   report the box once it shows; exit 1 if it does not
//   message_box CAPTION --gone SECONDS     exit 0 once no such box is left, else 1
//   message_box CAPTION --answer yes|no|ok|retry|cancel waits up to 30 s for the box, reports it
//   and presses
//                                          that button; then reports every further box of the
//                                          caption and presses its OK, until the program that
//                                          showed the first has ended ("ended") or 30 s passed
//                                          ("still running", exit 1)
//   message_box CAPTION --press BUTTON     waits up to 30 s for the box, reports it and presses
//                                          that button (also retry or cancel), and returns
//   message_box --visible                  each visible top-level window as "class|caption"
//
// The caption is matched as UTF-16, as the command line gives it. Wine reads a Unix command line
// in the Unix locale's character set, which may not spell the caption (é under ja_JP.SJIS): a
// CAPTION written "utf8:" and then its UTF-8 bytes in hex is taken as those bytes instead. The
// report is key=value lines: how many boxes carry the caption, the class of the box's owner, the
// text of its message as hex bytes (in the reader's code page, untouched by any console), as the
// UTF-16 the box holds (hex, little-endian) and as that UTF-16 written in UTF-8 (hex): what the
// player reads in any code page; the labels of its visible buttons, a progress bar's position
// where it has one (a wizard's page), and the screen point in the middle of its OK button.
#include <windows.h>
// windows.h first: the shell's header builds on it.
#include <commctrl.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The caption looked for, as UTF-16, and what the search found.
struct BoxSearch {
  const wchar_t* caption;
  HWND first;
  int count;
};

static BOOL CALLBACK MatchBox(HWND window, LPARAM param) {
  BoxSearch* search = reinterpret_cast<BoxSearch*>(param);
  wchar_t name[64] = L"", text[512] = L"";
  GetClassNameW(window, name, 64);
  GetWindowTextW(window, text, 512);
  // #32770 is the class of dialog boxes, message boxes among them.
  if (lstrcmpW(name, L"#32770") == 0 && lstrcmpW(text, search->caption) == 0 &&
      IsWindowVisible(window)) {
    if (!search->first) search->first = window;
    ++search->count;
  }
  return TRUE;
}

static BoxSearch Look(const wchar_t* caption) {
  BoxSearch search = {caption, NULL, 0};
  EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
  return search;
}

struct Parts {
  char message[1024];
  wchar_t wide[1024];
  char buttons[256];
  HWND ok;
  int progress; // a progress bar's position, as a wizard's page has one; -1 for none
};

// The message is the one static control with text (an icon, when there is one, has none);
// a box keeps or hides the buttons of its type, so only the visible ones count.
static BOOL CALLBACK ReadPart(HWND child, LPARAM param) {
  Parts* parts = reinterpret_cast<Parts*>(param);
  char name[64] = "", text[512] = "";
  GetClassNameA(child, name, sizeof name);
  GetWindowTextA(child, text, sizeof text);
  if (lstrcmpiA(name, "Static") == 0 && text[0] && !parts->message[0]) {
    lstrcpynA(parts->message, text, sizeof parts->message);
    GetWindowTextW(child, parts->wide, sizeof parts->wide / sizeof *parts->wide);
  } else if (lstrcmpiA(name, "msctls_progress32") == 0) {
    parts->progress = static_cast<int>(SendMessageA(child, PBM_GETPOS, 0, 0));
  } else if (lstrcmpiA(name, "Button") == 0 && IsWindowVisible(child)) {
    size_t used = strlen(parts->buttons);
    _snprintf(parts->buttons + used, sizeof parts->buttons - used, "%s%s", used ? "," : "", text);
    parts->buttons[sizeof parts->buttons - 1] = 0;
    if (GetDlgCtrlID(child) == IDOK) parts->ok = child;
  }
  return TRUE;
}

static BOOL CALLBACK PrintVisible(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  char name[256] = "", text[256] = "";
  GetClassNameA(window, name, sizeof name);
  GetWindowTextA(window, text, sizeof text);
  printf("%s|%s\n", name, text);
  return TRUE;
}

// The report of one box.
static void Report(HWND box, int count) {
  printf("count=%d\n", count);
  char owner[256] = "";
  HWND ownerWindow = GetWindow(box, GW_OWNER);
  if (ownerWindow) GetClassNameA(ownerWindow, owner, sizeof owner);
  printf("owner=%s\n", owner);

  Parts parts = {"", L"", "", NULL, -1};
  EnumChildWindows(box, ReadPart, reinterpret_cast<LPARAM>(&parts));
  printf("text=");
  for (const char* c = parts.message; *c; ++c) printf("%02x", static_cast<unsigned char>(*c));
  printf("\nutf16=");
  for (const wchar_t* c = parts.wide; *c; ++c) printf("%02x%02x", *c & 0xff, (*c >> 8) & 0xff);
  char utf8[4096];
  int length = WideCharToMultiByte(CP_UTF8, 0, parts.wide, -1, utf8, sizeof utf8, NULL, NULL);
  printf("\nutf8=");
  for (int i = 0; i + 1 < length; ++i) printf("%02x", static_cast<unsigned char>(utf8[i]));
  printf("\nbuttons=%s\n", parts.buttons);
  if (parts.progress >= 0) printf("progress=%d\n", parts.progress);
  if (parts.ok) {
    RECT rect;
    GetWindowRect(parts.ok, &rect);
    printf("ok=%ld,%ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  } else {
    printf("ok=\n");
  }
  fflush(stdout);
}

// Presses a button of a box the way a mouse click on it would.
static void Press(HWND box, int id) { SendMessageA(GetDlgItem(box, id), BM_CLICK, 0, 0); }

// Waits up to 30 s for a box of the caption and reports it: the box, or NULL (reported as
// count=0).
static HWND WaitAndReport(const wchar_t* caption) {
  BoxSearch search = {caption, NULL, 0};
  for (int i = 0; i < 300 && !search.first; ++i) {
    search = Look(caption);
    if (!search.first) Sleep(100);
  }
  if (!search.first) {
    printf("count=0\n");
    return NULL;
  }
  Sleep(200); // let the box finish setting itself up
  Report(search.first, search.count);
  return search.first;
}

static int Answer(const wchar_t* caption, int button) {
  HWND box = WaitAndReport(caption);
  if (!box) return 1;
  DWORD pid = 0;
  GetWindowThreadProcessId(box, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  Press(box, button);
  if (!process) {
    printf("cannot watch the process\n");
    return 1;
  }
  HWND last = box;
  for (int i = 0; i < 300; ++i) {
    if (WaitForSingleObject(process, 100) == WAIT_OBJECT_0) {
      printf("ended\n");
      CloseHandle(process);
      return 0;
    }
    BoxSearch next = Look(caption);
    if (next.first && next.first != last) {
      Sleep(200);
      Report(next.first, next.count);
      Press(next.first, IDOK);
      last = next.first;
    }
  }
  printf("still running\n");
  CloseHandle(process);
  return 1;
}

// Presses a button of the box once it shows, and returns: for a program that asks again after
// the answer, as a request for a disc does.
static int PressWhenShown(const wchar_t* caption, int button) {
  HWND box = WaitAndReport(caption);
  if (!box) return 1;
  Press(box, button);
  return 0;
}

// The caption given as "utf8:" and hex bytes, made UTF-16 into `caption`; false if it is not one.
static bool FromUtf8Hex(const char* argument, wchar_t* caption, int size) {
  if (strncmp(argument, "utf8:", 5) != 0) return false;
  char bytes[512];
  int count = 0;
  for (const char* p = argument + 5; p[0] && p[1] && count < 511; p += 2) {
    char pair[3] = {p[0], p[1], 0};
    bytes[count++] = static_cast<char>(strtol(pair, NULL, 16));
  }
  bytes[count] = 0;
  return MultiByteToWideChar(CP_UTF8, 0, bytes, -1, caption, size) > 0;
}

int main(int argc, char** argv) {
  // The caption as the command line has it, in UTF-16: the code page's bytes could not spell it.
  int wideCount = 0;
  wchar_t** wideArgs = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  static wchar_t given[512];
  const wchar_t* caption = wideArgs && wideCount == argc && argc > 1 ? wideArgs[1] : L"";
  if (argc > 1 && FromUtf8Hex(argv[1], given, 512)) caption = given;
  if (argc == 2 && strcmp(argv[1], "--visible") == 0) {
    EnumWindows(PrintVisible, 0);
    return 0;
  }
  if (argc == 4 && (strcmp(argv[2], "--answer") == 0 || strcmp(argv[2], "--press") == 0)) {
    const char* name = argv[3];
    int button = strcmp(name, "yes") == 0      ? IDYES
                 : strcmp(name, "no") == 0     ? IDNO
                 : strcmp(name, "retry") == 0  ? IDRETRY
                 : strcmp(name, "cancel") == 0 ? IDCANCEL
                                               : IDOK;
    return argv[2][2] == 'a' ? Answer(caption, button) : PressWhenShown(caption, button);
  }
  if (argc != 4 || (strcmp(argv[2], "--appear") != 0 && strcmp(argv[2], "--gone") != 0)) {
    printf("usage: message_box CAPTION --appear|--gone SECONDS | message_box CAPTION --answer "
           "yes|no|ok|retry|cancel | message_box CAPTION --press BUTTON | message_box --visible\n");
    return 2;
  }
  bool appear = strcmp(argv[2], "--appear") == 0;
  DWORD deadline = GetTickCount() + static_cast<DWORD>(atof(argv[3]) * 1000);
  BoxSearch search;
  for (;;) {
    search = Look(caption);
    if ((search.first != NULL) == appear || static_cast<LONG>(deadline - GetTickCount()) <= 0)
      break;
    Sleep(50);
  }
  if (!appear || !search.first) {
    printf("count=%d\n", search.count);
    return (search.count == 0) == appear ? 1 : 0;
  }
  Report(search.first, search.count);
  return 0;
}
