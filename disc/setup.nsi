; setup.exe of disc 1: a per-user wizard that installs the game from the discs, records it and registers its uninstaller.
;
; The game is not inside it: its copier (gamecopy.exe, packed here) copies every file the list on
; disc 1 names, from disc 1, the discs after it and the folders a player points it to, checks
; each, and takes everything back if the player cancels or anything fails.
;
; Built by the Windows build as
;   makensis -INPUTCHARSET UTF8 -DGAMECOPY=<gamecopy.exe> -DRUN_FROM_SWAP=<marking command>
;            -DICON=<start.ico> -DOUTFILE=<setup.exe> -DFACTS=<menu_facts.nsh>
;            -DSIGN=<signing command> -DUNINSTALLER_COPY=<file>
;            -DWIZARD_ART=<folder with wizard.bmp and wizard_header.bmp> [-DAMD64] setup.nsi
; with the facts as the build's include defines them (every name, the product's name, publisher
; and version), and the build's signing command (SIGN IN OUT COPY signs IN into OUT and copies
; it to COPY).
; Switches: /S installs without a window, /D=<folder> (last, unquoted) names the folder.
; Exit codes: 0 installed, 1 cancelled by the player, 2 not installed (a disc in no drive under
; /S, a file that could not be read or written, a folder refused); nothing is left either way.

!ifndef GAMECOPY | ICON | OUTFILE | FACTS | SIGN | UNINSTALLER_COPY | WIZARD_ART | RUN_FROM_SWAP
  !error "setup.nsi needs -DGAMECOPY=, -DRUN_FROM_SWAP=, -DICON=, -DOUTFILE=, -DFACTS=, -DSIGN=, -DUNINSTALLER_COPY= and -DWIZARD_ART="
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
; "\uninstall.exe", 14 characters after the folder, so the folder may hold 245, or a game's
; longest path if that is longer (the facts' configure works it out, and refuses a path that
; would leave the player less than 128).
!define MAX_FOLDER ${FACT_INSTALL_MAX_FOLDER}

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
; The installer runs from disc 1 and goes on while the player changes discs in its drive: its
; stub is marked to be read whole into memory first (RUN_FROM_SWAP is the command that marks the
; header file named after it; the uninstaller runs from the hard disk).
!packhdr "${OUTFILE}.header" '${RUN_FROM_SWAP} "${OUTFILE}.header"'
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
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolder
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
LangString FolderUnreadable ${LANG_ENGLISH} \
  "The game's menu cannot read this folder's name on this version of Windows: some of its letters are not in the system's code page. Choose a folder named in the system's language or in unaccented Latin letters."
LangString FolderUnreadable ${LANG_FRENCH} \
  "Le menu du jeu ne peut pas lire le nom de ce dossier sur cette version de Windows : certaines de ses lettres ne sont pas dans la page de codes du système. Choisissez un dossier nommé dans la langue du système ou en lettres latines sans accents."
; The copier's texts: %1 is a disc's number, %2 a file of the game, %n a line's end.
LangString DiscCaption ${LANG_ENGLISH} "Disk %1"
LangString DiscCaption ${LANG_FRENCH} "Disque %1"
LangString InsertDisc ${LANG_ENGLISH} \
  "Please insert disk %1 of $(^NameDA) in a CD-ROM drive, then click Retry.%n%nIf the disk's files are in a folder, such as a copy on a hard disk, click Browse and choose it."
LangString InsertDisc ${LANG_FRENCH} \
  "Veuillez insérer le disque %1 de $(^NameDA) dans un lecteur de CD-ROM, puis cliquez sur Réessayer.%n%nSi les fichiers du disque sont dans un dossier, comme une copie sur un disque dur, cliquez sur Parcourir et choisissez-le."
LangString RetryLabel ${LANG_ENGLISH} "&Retry"
LangString RetryLabel ${LANG_FRENCH} "&Réessayer"
LangString BrowseLabel ${LANG_ENGLISH} "&Browse…"
LangString BrowseLabel ${LANG_FRENCH} "&Parcourir…"
LangString CancelLabel ${LANG_ENGLISH} "Cancel"
LangString CancelLabel ${LANG_FRENCH} "Annuler"
LangString BrowseTitle ${LANG_ENGLISH} "Choose the folder that holds disk %1 of $(^NameDA)."
LangString BrowseTitle ${LANG_FRENCH} "Choisissez le dossier qui contient le disque %1 de $(^NameDA)."
LangString NotThatDisc ${LANG_ENGLISH} "This folder does not hold disk %1 of $(^NameDA)."
LangString NotThatDisc ${LANG_FRENCH} "Ce dossier ne contient pas le disque %1 de $(^NameDA)."
LangString ReadError ${LANG_ENGLISH} \
  "Setup could not read%n%2%nfrom disk %1. The disk may be dirty or scratched: clean it, put it back and click Retry, or click Cancel to stop the installation."
LangString ReadError ${LANG_FRENCH} \
  "L'installation n'a pas pu lire%n%2%nsur le disque %1. Le disque est peut-être sale ou rayé : nettoyez-le, remettez-le en place et cliquez sur Réessayer, ou cliquez sur Annuler pour arrêter l'installation."
LangString WriteError ${LANG_ENGLISH} \
  "Setup could not write%n%2%ninto $INSTDIR. Check that the folder can be written and that its disk has room, then click Retry."
LangString WriteError ${LANG_FRENCH} \
  "L'installation n'a pas pu écrire%n%2%ndans $INSTDIR. Vérifiez que ce dossier est accessible en écriture et que son disque a de la place, puis cliquez sur Réessayer."
LangString CopyingFile ${LANG_ENGLISH} "Copying %2"
LangString CopyingFile ${LANG_FRENCH} "Copie de %2"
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

; The menu reads the record with the A functions, which see it in the system's code page (ANSI),
; unless its manifest's UTF-8 code page is honoured: Windows 10 1903 (build 18362) and later.
; A folder that code page cannot spell reaches the menu with question marks and the game never
; shows as installed; such a folder is recorded by its short (8.3) name, which is plain ASCII
; where the volume makes one, or refused.
Var RecordFolder

; MenuReadsAnyName: $R1 is 1 where the menu's A functions get UTF-8, whatever the folder.
; RtlGetVersion tells the real build, which GetVersionEx hides from programs without a manifest
; naming the newest Windows; Windows NT 4 lacks it, and is older anyway.
Function MenuReadsAnyName
  Push $0
  Push $1
  Push $2
  StrCpy $R1 0
  System::Call 'kernel32::GetACP() i .r0'
  ${If} $0 = 65001
    StrCpy $R1 1
  ${Else}
    System::Call '*(i 276, i, i, i, i, &w128) p .r1'
    System::Call 'ntdll::RtlGetVersion(p r1) i .r0'
    System::Call '*$1(i, i, i, i .r2)'
    System::Free $1
    ${If} $0 == 0
    ${AndIf} $2 >= 18362
      StrCpy $R1 1
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; MenuCanRead: $R1 is 1 when the folder $R0 survives the system's code page: every character has
; a character of its own there, no default and no best-fit look-alike.
Function MenuCanRead
  Call MenuReadsAnyName
  ${If} $R1 = 0
    Push $0
    Push $1
    Push $2
    System::Call '*(&i1024) p .r1'
    System::Call 'kernel32::WideCharToMultiByte(i 0, i 0x400, w R0, i -1, p r1, i 1024, p 0, *i 0r2) i .r0'
    System::Free $1
    ${If} $0 <> 0
    ${AndIf} $2 = 0
      StrCpy $R1 1
    ${EndIf}
    Pop $2
    Pop $1
    Pop $0
  ${EndIf}
FunctionEnd

; PickRecord: $RecordFolder is the name the record gives $INSTDIR, or empty when the menu could
; read neither its name nor its short name. The short name is the volume's to give, so the folder
; is made first; the folders made for it are taken away again when $R9 is 0 or none will do.
Function PickRecord
  Push $R0
  Push $R1
  Push $R2
  Push $R3
  StrCpy $R0 $INSTDIR
  Call MenuCanRead
  StrCpy $RecordFolder $INSTDIR
  ${If} $R1 = 0
    ; $R3: the outermost folder of the path that does not exist yet.
    StrCpy $R2 $INSTDIR
    StrCpy $R3 ""
    ${DoWhile} $R2 != ""
      ${IfThen} ${FileExists} "$R2\*.*" ${|} ${ExitDo} ${|}
      StrCpy $R3 $R2
      ${GetParent} $R2 $R2
    ${Loop}
    CreateDirectory $INSTDIR
    GetFullPathName /SHORT $R0 $INSTDIR
    StrCpy $RecordFolder ""
    ${If} $R0 != ""
      Call MenuCanRead
      ${If} $R1 = 1
        StrCpy $RecordFolder $R0
      ${EndIf}
    ${EndIf}
    ${If} $RecordFolder == ""
      StrCpy $R9 0
    ${EndIf}
    ${If} $R3 != ""
    ${AndIf} $R9 = 0
      StrCpy $R2 $INSTDIR
      ${Do}
        RMDir $R2
        ${IfThen} $R2 == $R3 ${|} ${ExitDo} ${|}
        ${GetParent} $R2 $R2
      ${Loop}
    ${EndIf}
  ${EndIf}
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

; The default folder lies in the player's profile, named after the player: where the menu could
; not read it, the same folder by the short name of the profile's part, else a folder at the root
; of the system drive, which every user may make and whose name, the facts', is ASCII.
Function .onInit
  ${If} $INSTDIR == "$LOCALAPPDATA\${FACT_INSTALL_FOLDER}"
    Push $R0
    Push $R1
    StrCpy $R0 $INSTDIR
    Call MenuCanRead
    ${If} $R1 = 0
      GetFullPathName /SHORT $R0 $LOCALAPPDATA
      StrCpy $R1 0
      ${If} $R0 != ""
        Call MenuCanRead
      ${EndIf}
      ${If} $R1 = 1
        StrCpy $INSTDIR "$R0\${FACT_INSTALL_FOLDER}"
      ${Else}
        StrCpy $R0 $WINDIR 2
        StrCpy $INSTDIR "$R0\${FACT_INSTALL_FOLDER}"
      ${EndIf}
    ${EndIf}
    Pop $R1
    Pop $R0
  ${EndIf}
FunctionEnd

; The page's Next stays on the page rather than accept a folder the menu could not use.
Function CheckFolder
  StrLen $0 $INSTDIR
  ${If} $0 > ${MAX_FOLDER}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderTooLong)"
    Abort
  ${EndIf}
  StrCpy $R9 0
  Call PickRecord
  ${If} $RecordFolder == ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderUnreadable)"
    Abort
  ${EndIf}
FunctionEnd

; The game reads its data from its working folder.
Function StartGame
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\${GAME_EXE}"'
FunctionEnd

; WriteArgument TEXT: one line of the copier's arguments file, open as $9.
!macro WriteArgument TEXT
  FileWriteUTF16LE $9 "${TEXT}$\r$\n"
!macroend

; UnpackCopier: the copier into the plug-ins folder, which goes when the wizard ends.
!macro UnpackCopier
  InitPluginsDir
  File "/oname=$PLUGINSDIR\gamecopy.exe" "${GAMECOPY}"
!macroend

; CopyGame: the game from the discs into $INSTDIR; $0 is the copier's exit code (0 copied,
; 1 cancelled, else failed), and anything it copied is gone again unless it is 0.
Function CopyGame
  !insertmacro UnpackCopier
  StrCpy $1 0
  StrCpy $2 0
  StrCpy $3 0
  ${IfNot} ${Silent}
    ; The page's progress bar and the line of detail above it, for the copier to move on.
    FindWindow $4 "#32770" "" $HWNDPARENT
    GetDlgItem $1 $4 1004
    GetDlgItem $2 $4 1006
  ${Else}
    StrCpy $3 1
  ${EndIf}
  FileOpen $9 "$PLUGINSDIR\copy.args" w
  !insertmacro WriteArgument "${FACT_DISC_LIST_FILE}"
  !insertmacro WriteArgument "$INSTDIR"
  !insertmacro WriteArgument "$EXEDIR"
  !insertmacro WriteArgument "${FACT_DISC_FOLDER}"
  !insertmacro WriteArgument "${FACT_DISC_ID_FILE}"
  !insertmacro WriteArgument "${FACT_DISC_ID_PREFIX}"
  !insertmacro WriteArgument "$3"
  !insertmacro WriteArgument "$1"
  !insertmacro WriteArgument "$2"
  !insertmacro WriteArgument "$(DiscCaption)"
  !insertmacro WriteArgument "$(InsertDisc)"
  !insertmacro WriteArgument "$(RetryLabel)"
  !insertmacro WriteArgument "$(BrowseLabel)"
  !insertmacro WriteArgument "$(CancelLabel)"
  !insertmacro WriteArgument "$(BrowseTitle)"
  !insertmacro WriteArgument "$(NotThatDisc)"
  !insertmacro WriteArgument "$(ReadError)"
  !insertmacro WriteArgument "$(WriteError)"
  !insertmacro WriteArgument "$(CopyingFile)"
  FileClose $9
  ClearErrors
  ExecWait '"$PLUGINSDIR\gamecopy.exe" install "$PLUGINSDIR\copy.args"' $0
  ${If} ${Errors}
    StrCpy $0 2
  ${EndIf}
FunctionEnd

; RemoveGame: the files the list beside the game names, then the folders they leave empty.
!macro RemoveGame
  !insertmacro UnpackCopier
  ${If} ${FileExists} "$INSTDIR\${FACT_DISC_LIST_FILE}"
    FileOpen $9 "$PLUGINSDIR\remove.args" w
    !insertmacro WriteArgument "$INSTDIR\${FACT_DISC_LIST_FILE}"
    !insertmacro WriteArgument "$INSTDIR"
    FileClose $9
    ExecWait '"$PLUGINSDIR\gamecopy.exe" remove "$PLUGINSDIR\remove.args"'
    Delete "$INSTDIR\${FACT_DISC_LIST_FILE}"
  ${EndIf}
!macroend

; TakeBack: the folders made for an installation that did not complete, when nothing is left in
; them: the copier has taken back what it copied.
Function TakeBack
  ${If} $R3 != ""
    StrCpy $R2 $INSTDIR
    ${Do}
      RMDir $R2
      ${IfThen} $R2 == $R3 ${|} ${ExitDo} ${|}
      ${GetParent} $R2 $R2
    ${Loop}
  ${EndIf}
FunctionEnd

Section "${FACT_GAME_NAME}"
  SetShellVarContext current

  ; /D= skips the folder page and its check.
  StrLen $0 $INSTDIR
  ${If} $0 > ${MAX_FOLDER}
    MessageBox MB_OK|MB_ICONSTOP "$(FolderTooLong)" /SD IDOK
    Abort
  ${EndIf}
  ; $R3: the outermost folder of $INSTDIR that does not exist yet, taken away again with the
  ; rest when the installation does not complete.
  StrCpy $R2 $INSTDIR
  StrCpy $R3 ""
  ${DoWhile} $R2 != ""
    ${IfThen} ${FileExists} "$R2\*.*" ${|} ${ExitDo} ${|}
    StrCpy $R3 $R2
    ${GetParent} $R2 $R2
  ${Loop}
  StrCpy $R9 1
  Call PickRecord
  ${If} $RecordFolder == ""
    MessageBox MB_OK|MB_ICONSTOP "$(FolderUnreadable)" /SD IDOK
    Abort
  ${EndIf}

  ClearErrors
  CreateDirectory "$INSTDIR"
  Call CopyGame
  ${If} $0 <> 0
    ; The player has answered the copier's question with Cancel, or been told what failed: the
    ; wizard says the installation stopped, and its Cancel closes it.
    Call TakeBack
    ${If} $0 = 1
      SetErrorLevel 1
    ${Else}
      SetErrorLevel 2
    ${EndIf}
    Abort
  ${EndIf}
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(CopyFailed)" /SD IDOK
    !insertmacro RemoveGame
    Delete "$INSTDIR\${UNINSTALLER}"
    Call TakeBack
    SetErrorLevel 2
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
  WriteRegStr HKCU "${RECORD_KEY}" "${RECORD_VALUE}" "$RecordFolder\"
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; The record may name this folder by its short name; taken while the folder is still there.
  GetFullPathName /SHORT $1 $INSTDIR
  ; Exactly the files installed, from the list; what the player made stays, and so do its
  ; folders. An installation from before the list holds the demo's two files.
  ${If} ${FileExists} "$INSTDIR\${FACT_DISC_LIST_FILE}"
    !insertmacro RemoveGame
  ${Else}
    Delete "$INSTDIR\${GAME_EXE}"
    Delete "$INSTDIR\${GAME_DATA}"
  ${EndIf}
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
  ${OrIf} $0 == "$1\"
    DeleteRegValue HKCU "${RECORD_KEY}" "${RECORD_VALUE}"
  ${EndIf}
  ; The game's and the publisher's keys only when nothing else lives in them.
  DeleteRegKey /ifempty HKCU "${RECORD_KEY}"
  DeleteRegKey /ifempty HKCU "${PUBLISHER_KEY}"
SectionEnd
