// What recentfix reads and writes, as another program under Wine sees it (its boxes are
// message_box's to read and answer).
//
//   recentfix_probe folder recent|personal   prints SHGetSpecialFolderPathA's answer
//   recentfix_probe value KEYNAME   prints type, size and bytes of "Recent" under
//                                   HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\KEYNAME
#include <shlobj.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

static const char kExplorer[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";

// Prints bytes as text the test script can compare: \n, \0 and bytes above 126 as escapes.
static void PrintBytes(const char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n')
      printf("\\n");
    else if (c == 0)
      printf("\\0");
    else if (c < 0x20 || c > 0x7e)
      printf("\\x%02x", c);
    else
      putchar(c);
  }
}

static int PrintFolder(int csidl) {
  char path[MAX_PATH];
  memset(path, 0xbd, sizeof path);
  if (!SHGetSpecialFolderPathA(NULL, path, csidl, FALSE)) {
    printf("failed\n");
    return 0;
  }
  printf("%s\n", path);
  return 0;
}

static int PrintValue(const char* keyName) {
  char keyPath[512];
  snprintf(keyPath, sizeof keyPath, "%s%s", kExplorer, keyName);
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    printf("no key\n");
    return 0;
  }
  char data[1024];
  DWORD type = 0, size = sizeof data;
  LONG result = RegQueryValueExA(key, "Recent", NULL, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) {
    printf("no value\n");
    return 0;
  }
  if (type == REG_SZ)
    printf("REG_SZ");
  else if (type == REG_EXPAND_SZ)
    printf("REG_EXPAND_SZ");
  else
    printf("type %lu", type);
  printf(" %lu ", size);
  PrintBytes(data, size);
  printf("\n");
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "folder") == 0)
    return PrintFolder(strcmp(argv[2], "recent") == 0 ? CSIDL_RECENT : CSIDL_PERSONAL);
  if (argc == 3 && strcmp(argv[1], "value") == 0) return PrintValue(argv[2]);
  printf("usage: recentfix_probe folder recent|personal | value KEYNAME\n");
  return 2;
}
