// Finds the top-level windows of a class (and of a caption, when one is given), as the Wine
// tests' helper programs look for the menu and for message boxes.
#pragma once

#include <windows.h>

#include <string.h>

struct WindowSearch {
  const char* className;
  const char* caption; // null: any caption
  bool visibleOnly;
  HWND first;
  int count;
};

static BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
  char name[256] = "", text[256] = "";
  GetClassNameA(window, name, sizeof name);
  GetWindowTextA(window, text, sizeof text);
  if (strcmp(name, search->className) == 0 &&
      (!search->caption || strcmp(text, search->caption) == 0) &&
      (!search->visibleOnly || IsWindowVisible(window))) {
    if (!search->first) search->first = window;
    ++search->count;
  }
  return TRUE;
}

// The first matching window and how many match, now.
static inline WindowSearch FindWindows(const char* className, const char* caption,
                                       bool visibleOnly) {
  WindowSearch search = {className, caption, visibleOnly, NULL, 0};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search;
}
