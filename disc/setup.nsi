; setup.exe of demo disc 1: a per-user wizard that installs the demo game, records it and registers its uninstaller.
;
; Built by the Windows build as
;   makensis -INPUTCHARSET UTF8 -DGAME_DIR=<folder with the game's files>
;            -DICON=<start.ico> -DOUTFILE=<setup.exe> -DFACTS=<menu_facts.nsh>
;            -DSIGN=<signing command> -DUNINSTALLER_COPY=<file>
;            -DWIZARD_ART=<folder with wizard.bmp and wizard_header.bmp> [-DAMD64] setup.nsi
; with the facts as the build's include defines them (every name, the product's name, publisher
; and version), and the build's signing command (SIGN IN OUT COPY signs IN into OUT and copies
; it to COPY).
; Switches: /S installs without a window, /D=<folder> (last, unquoted) names the folder.

!ifndef GAME_DIR | ICON | OUTFILE | FACTS | SIGN | UNINSTALLER_COPY | WIZARD_ART
  !error "setup.nsi needs -DGAME_DIR=, -DICON=, -DOUTFILE=, -DFACTS=, -DSIGN=, -DUNINSTALLER_COPY= and -DWIZARD_ART="
!endif
!include "${FACTS}"
!define GAME_NAME "${FACT_PRODUCT_NAME}"
!define PUBLISHER "${FACT_PUBLISHER}"
!define VERSION "${FACT_PRODUCT_VERSION}"
!define GAME_EXE "${FACT_GAME_EXE}"
!define GAME_DATA "${FACT_GAME_DATA}"

; The shipped disc is 32-bit; the 64-bit build proves the same installer on machines that run
; no 32-bit code.
!ifdef AMD64
  Target amd64-unicode
!else
  Unicode true
!endif

; The menu on the disc reads InstallDir here, and takes the game as installed when
; InstallDir + the game's executable opens: the value must end in a backslash.
!define RECORD_KEY "${FACT_RECORD_KEY}"
!define RECORD_VALUE "${FACT_RECORD_VALUE}"
!define PUBLISHER_KEY "${FACT_PUBLISHER_KEY}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${FACT_UNINSTALL_NAME}"
!define SHORTCUT "$SMPROGRAMS\${FACT_SHORTCUT_NAME}.lnk"
!define UNINSTALLER "uninstall.exe"
; Every file written and every program registered to be started keeps a full path under
; MAX_PATH (260): a 32-bit program on 64-bit Windows cannot be started from a longer one, and
; the menu joins the record and the game's executable in a 260-byte buffer. The longest is
; "\uninstall.exe", 14 characters after the folder, so the folder may hold 245 (the facts'
; configure refuses a game file name longer than "uninstall.exe").
!define MAX_FOLDER 245

Name "${GAME_NAME}"
; The menu opens the installer by this name. makensis warns that Windows gives programs named
; setup extra compatibility treatment; the manifest's execution level keeps them from elevating.
!pragma warning disable 9000
OutFile "${OUTFILE}"
BrandingText "${PUBLISHER}"
; Everything goes to the user's own folders and registry: no elevation, on any Windows.
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\${FACT_INSTALL_FOLDER}"
; Installing again offers the folder of the last installation.
InstallDirRegKey HKCU "${RECORD_KEY}" "${RECORD_VALUE}"
SetCompressor /SOLID lzma
; The uninstaller is signed as makensis makes it, before it is packed into the installer, so that
; the one WriteUninstaller puts on the player's machine carries the signature; a copy of it, as
; signed, is kept for the build's tests. A failed signature fails the build. The installer itself
; is signed by the build, after makensis.
!uninstfinalize '"${SIGN}" "%1" "%1" "${UNINSTALLER_COPY}"' = 0
; No build-time file dates in the installer, so that two builds of the same sources agree
; byte for byte; the installed files take the time of their installation.
SetDateSave off

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

; The game's own artwork: its icon, the welcome and finish pages' picture, and the header's.
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_ART}/wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_ART}/wizard.bmp"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${WIZARD_ART}/wizard_header.bmp"
!define MUI_HEADERIMAGE_UNBITMAP "${WIZARD_ART}/wizard_header.bmp"
!define MUI_ABORTWARNING
; The French welcome and finish titles take three lines.
!define MUI_WELCOMEPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_TITLE_3LINES

!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(FolderPage)"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolderLength
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(StartGame)"
!define MUI_FINISHPAGE_RUN_FUNCTION StartGame
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the fallback; a French system gets French.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"

LangString StartGame ${LANG_ENGLISH} "&Start the game"
LangString StartGame ${LANG_FRENCH} "&Lancer le jeu"
LangString FolderPage ${LANG_ENGLISH} \
  "Setup will install $(^NameDA) in the following folder. To install in a different folder, click Browse and select another folder. Its name may have at most ${MAX_FOLDER} characters. $_CLICK"
LangString FolderPage ${LANG_FRENCH} \
  "$(^NameDA) va être installé dans le dossier suivant. Pour choisir un autre dossier, cliquez sur Parcourir. Son nom peut compter au plus ${MAX_FOLDER} caractères. $_CLICK"
LangString FolderTooLong ${LANG_ENGLISH} \
  "The folder name is too long for the game and its uninstaller. Choose a folder of at most ${MAX_FOLDER} characters."
LangString FolderTooLong ${LANG_FRENCH} \
  "Le nom du dossier est trop long pour le jeu et son programme de désinstallation. Choisissez un dossier d'au plus ${MAX_FOLDER} caractères."
LangString CopyFailed ${LANG_ENGLISH} \
  "Setup could not put the game in$\r$\n$INSTDIR$\r$\n$\r$\nCheck that the folder can be written, then run Setup again."
LangString CopyFailed ${LANG_FRENCH} \
  "L'installation n'a pas pu placer le jeu dans$\r$\n$INSTDIR$\r$\n$\r$\nVérifiez que ce dossier est accessible en écriture, puis relancez l'installation."

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${GAME_NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${GAME_NAME} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "© ${PUBLISHER}"

; The page's Next stays on the page rather than accept a folder the menu could not use.
Function CheckFolderLength
  StrLen $0 $INSTDIR
  ${If} $0 > ${MAX_FOLDER}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderTooLong)"
    Abort
  ${EndIf}
FunctionEnd

; The game reads its data from its working folder.
Function StartGame
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\${GAME_EXE}"'
FunctionEnd

Section "${FACT_GAME_NAME}"
  SetShellVarContext current

  ; /D= skips the folder page and its check.
  StrLen $0 $INSTDIR
  ${If} $0 > ${MAX_FOLDER}
    MessageBox MB_OK|MB_ICONSTOP "$(FolderTooLong)" /SD IDOK
    Abort
  ${EndIf}

  ClearErrors
  SetOutPath "$INSTDIR"
  File "${GAME_DIR}\${GAME_EXE}"
  File "${GAME_DIR}\${GAME_DATA}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(CopyFailed)" /SD IDOK
    Abort
  ${EndIf}

  ; The shortcut starts the game in its folder, the output folder set above.
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${GAME_EXE}" "" "$INSTDIR\${GAME_EXE}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${GAME_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${GAME_EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR\"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Last: the menu takes the game as installed as soon as the record names a folder that
  ; holds it, so everything else is in place by then.
  WriteRegStr HKCU "${RECORD_KEY}" "${RECORD_VALUE}" "$INSTDIR\"
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\${GAME_EXE}"
  Delete "$INSTDIR\${GAME_DATA}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Whatever the player put beside the game keeps the folder.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"

  ; The registration and the record go only when they are this installation's: another copy
  ; installed since in another folder keeps its own.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == "$INSTDIR\"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
  ReadRegStr $0 HKCU "${RECORD_KEY}" "${RECORD_VALUE}"
  ${If} $0 == "$INSTDIR\"
    DeleteRegValue HKCU "${RECORD_KEY}" "${RECORD_VALUE}"
  ${EndIf}
  ; The game's and the publisher's keys only when nothing else lives in them.
  DeleteRegKey /ifempty HKCU "${RECORD_KEY}"
  DeleteRegKey /ifempty HKCU "${PUBLISHER_KEY}"
SectionEnd
