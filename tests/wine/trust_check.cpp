// Asks the system whether it trusts programs' signatures, and reads their version resources.
//
//   trust_check trust ROOT.der      adds the certificate to the machine's Root store
//   trust_check untrust ROOT.der    takes it out again
//   trust_check verify FILE...      one line a file: "FILE 0xRESULT NAME", WinVerifyTrust's answer
//   trust_check version FILE...     "FILE Key=value" lines: the fixed version numbers, then the
//                                   strings of the resource's first translation
//
// Exit code 0 when every step could be asked; a refused signature is an answer, not a failure.
#include <windows.h>

#include <softpub.h>
#include <stdio.h>
#include <string.h>
#include <wincrypt.h>
#include <wintrust.h>

namespace {

// Reads FILE whole; the caller frees the buffer. Null on failure, with the reason printed.
BYTE* ReadWhole(const char* path, DWORD* size) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    printf("cannot open %s: error %lu\n", path, static_cast<unsigned long>(GetLastError()));
    return NULL;
  }
  *size = GetFileSize(file, NULL);
  BYTE* data = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, *size ? *size : 1));
  DWORD read = 0;
  BOOL ok = data && ReadFile(file, data, *size, &read, NULL) && read == *size;
  CloseHandle(file);
  if (!ok) {
    printf("cannot read %s\n", path);
    if (data) HeapFree(GetProcessHeap(), 0, data);
    return NULL;
  }
  return data;
}

// The machine's store, not the user's: adding to the user's Root store asks the user first on
// Windows, and a test prefix has no one to answer.
HCERTSTORE OpenMachineRoot() {
  HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "Root");
  if (!store) printf("cannot open the machine's Root store: error %lu\n", GetLastError());
  return store;
}

int Trust(const char* path, bool add) {
  DWORD size;
  BYTE* data = ReadWhole(path, &size);
  if (!data) return 1;
  PCCERT_CONTEXT cert = CertCreateCertificateContext(X509_ASN_ENCODING, data, size);
  HeapFree(GetProcessHeap(), 0, data);
  if (!cert) {
    printf("%s is no DER certificate: error %lu\n", path, GetLastError());
    return 1;
  }
  char subject[256] = "?";
  CertGetNameStringA(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, NULL, subject, sizeof subject);
  HCERTSTORE store = OpenMachineRoot();
  int result = 1;
  if (store && add) {
    if (CertAddCertificateContextToStore(store, cert, CERT_STORE_ADD_REPLACE_EXISTING, NULL)) {
      printf("trusted: %s\n", subject);
      result = 0;
    } else {
      printf("cannot add %s to the Root store: error %lu\n", subject, GetLastError());
    }
  } else if (store) {
    // Deleting frees the context it is given, so the one found is the one passed on.
    PCCERT_CONTEXT found =
        CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, cert, NULL);
    if (!found) {
      printf("not in the Root store: %s\n", subject);
      result = 0;
    } else if (CertDeleteCertificateFromStore(found)) {
      printf("no longer trusted: %s\n", subject);
      result = 0;
    } else {
      printf("cannot remove %s from the Root store: error %lu\n", subject, GetLastError());
    }
  }
  if (store) CertCloseStore(store, 0);
  CertFreeCertificateContext(cert);
  return result;
}

const char* ResultName(LONG result) {
  switch (result) {
  case ERROR_SUCCESS: return "ok";
  case TRUST_E_BAD_DIGEST: return "TRUST_E_BAD_DIGEST";
  case TRUST_E_NOSIGNATURE: return "TRUST_E_NOSIGNATURE";
  case CERT_E_UNTRUSTEDROOT: return "CERT_E_UNTRUSTEDROOT";
  case CERT_E_CHAINING: return "CERT_E_CHAINING";
  case CERT_E_EXPIRED: return "CERT_E_EXPIRED";
  case CERT_E_WRONG_USAGE: return "CERT_E_WRONG_USAGE";
  case TRUST_E_EXPLICIT_DISTRUST: return "TRUST_E_EXPLICIT_DISTRUST";
  case TRUST_E_SUBJECT_NOT_TRUSTED: return "TRUST_E_SUBJECT_NOT_TRUSTED";
  case TRUST_E_SUBJECT_FORM_UNKNOWN: return "TRUST_E_SUBJECT_FORM_UNKNOWN";
  case TRUST_E_PROVIDER_UNKNOWN: return "TRUST_E_PROVIDER_UNKNOWN";
  case CRYPT_E_FILE_ERROR: return "CRYPT_E_FILE_ERROR";
  default: return "other";
  }
}

int Verify(const char* path) {
  WCHAR wide[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH)) {
    printf("%s: the path does not fit\n", path);
    return 1;
  }
  WINTRUST_FILE_INFO file = {};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = wide;
  WINTRUST_DATA data = {};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  // A test root has no revocation list to fetch, and a test machine no network to fetch it on.
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  printf("%s 0x%08lX %s\n", path, static_cast<unsigned long>(result), ResultName(result));
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return 0;
}

void PrintNumbers(const char* path, const char* key, DWORD high, DWORD low) {
  printf("%s %s=%u.%u.%u.%u\n", path, key, static_cast<unsigned>(HIWORD(high)),
         static_cast<unsigned>(LOWORD(high)), static_cast<unsigned>(HIWORD(low)),
         static_cast<unsigned>(LOWORD(low)));
}

int Version(const char* path) {
  DWORD ignored;
  DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  if (!size) {
    printf("%s no version resource: error %lu\n", path, GetLastError());
    return 1;
  }
  BYTE* info = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, size));
  if (!info || !GetFileVersionInfoA(path, 0, size, info)) {
    printf("%s cannot read the version resource: error %lu\n", path, GetLastError());
    if (info) HeapFree(GetProcessHeap(), 0, info);
    return 1;
  }
  int result = 0;
  VS_FIXEDFILEINFO* fixed;
  UINT length;
  if (VerQueryValueA(info, "\\", reinterpret_cast<void**>(&fixed), &length) &&
      length >= sizeof *fixed) {
    PrintNumbers(path, "FileVersionNumbers", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    PrintNumbers(path, "ProductVersionNumbers", fixed->dwProductVersionMS,
                 fixed->dwProductVersionLS);
  } else {
    printf("%s no fixed version numbers\n", path);
    result = 1;
  }
  // The strings live under a language and code page, which the Translation entry names.
  WORD* translation;
  if (!VerQueryValueA(info, "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                      &length) ||
      length < 2 * sizeof(WORD)) {
    printf("%s no translation\n", path);
    HeapFree(GetProcessHeap(), 0, info);
    return 1;
  }
  static const char* const kKeys[] = {"CompanyName", "ProductName", "FileDescription",
                                      "FileVersion", "ProductVersion"};
  for (const char* key : kKeys) {
    char query[64];
    wsprintfA(query, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], key);
    char* value;
    if (VerQueryValueA(info, query, reinterpret_cast<void**>(&value), &length) && length > 0) {
      printf("%s %s=%s\n", path, key, value);
    } else {
      printf("%s %s missing\n", path, key);
      result = 1;
    }
  }
  HeapFree(GetProcessHeap(), 0, info);
  return result;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && (strcmp(argv[1], "trust") == 0 || strcmp(argv[1], "untrust") == 0)) {
    return Trust(argv[2], strcmp(argv[1], "trust") == 0);
  }
  bool verify = argc >= 3 && strcmp(argv[1], "verify") == 0;
  bool version = argc >= 3 && strcmp(argv[1], "version") == 0;
  if (!verify && !version) {
    printf("usage: trust_check trust|untrust ROOT.der | verify FILE... | version FILE...\n");
    return 2;
  }
  int result = 0;
  for (int i = 2; i < argc; ++i) result |= verify ? Verify(argv[i]) : Version(argv[i]);
  return result;
}
