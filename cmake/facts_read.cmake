# Reads a facts file into FACT_<NAME> variables, adds the few values made from them, and stops
# with the fact's name and the reason for any value the programs, the installer or the images
# cannot hold. Included by Facts.cmake at every configure; on its own it only checks:
#   cmake -DFACTS_FILE=<file> -P cmake/facts_read.cmake
if(NOT DEFINED FACTS_FILE)
  message(FATAL_ERROR "facts_read.cmake needs -DFACTS_FILE=")
endif()
if(NOT EXISTS "${FACTS_FILE}")
  message(FATAL_ERROR "${FACTS_FILE}: no such facts file")
endif()

# Line by line, by hand: file(STRINGS) cuts a line at any byte it takes for binary, which would
# hide a broken text rather than refuse it. A value stands between single quotes, or between
# double quotes when it holds an apostrophe.
file(READ ${FACTS_FILE} rest)
set(FACT_NAMES)
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" end)
  if(end EQUAL -1)
    set(line "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" ${end} -1 rest)
  endif()
  if(line MATCHES "^([A-Z_]+)=(.*)$")
    set(name ${CMAKE_MATCH_1})
    set(value "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "\r$" "" value "${value}")
    if(value MATCHES "^'(.*)'$")
      set(value "${CMAKE_MATCH_1}")
    elseif(value MATCHES "^\"(.*)\"$")
      set(value "${CMAKE_MATCH_1}")
    endif()
    set(FACT_${name} "${value}")
    list(APPEND FACT_NAMES ${name})
  endif()
endwhile()

function(refuse name reason)
  message(FATAL_ERROR "${FACTS_FILE}: ${name}='${FACT_${name}}' ${reason}")
endfunction()

# What the player reads, in any language: the texts a message box shows (in which \n is a line
# feed) and their captions. The rest are names, held to printable ASCII below.
set(messages MISSING_DISC_TEXT RECENTFIX_QUESTION RECENTFIX_ERROR)
set(captions MISSING_DISC_CAPTION RECENTFIX_CAPTION)
set(numbers MENU_WIDTH MENU_HEIGHT TIMER_PERIOD TEST_SCREEN_WIDTH TEST_SCREEN_HEIGHT
            DISC_CAPACITY_MB)
set(texts MENU_CLASS MENU_CAPTION RES_FILES DISC_FOLDER DISC_ID_FILE DISC_ID_PREFIX RECORD_KEY
          RECORD_VALUE GAME_EXE GAME_DATA GAME_NAME GAME_SUBTITLE GAME_CLASS PUBLISHER
          PRODUCT_NAME PRODUCT_VERSION START_DESCRIPTION RECENTFIX_DESCRIPTION GAME_DESCRIPTION
          MANIFEST_NAME RECENTFIX_MANIFEST_NAME INSTALL_FOLDER SHORTCUT_NAME UNINSTALL_NAME IMAGE_LABEL IMAGE_TITLE
          LABEL_PLAIN LABEL_LIT LABEL_DISABLED WINDOWS_FLOOR)
foreach(name IN LISTS numbers texts messages captions)
  if(NOT DEFINED FACT_${name} OR FACT_${name} STREQUAL "")
    refuse(${name} "is missing: every fact needs a value")
  endif()
  # The programs' and the installer's strings take the values as written, between double quotes.
  if(FACT_${name} MATCHES "\"")
    refuse(${name} "holds a double quote, which the programs' and the installer's strings end at")
  endif()
endforeach()
foreach(name IN LISTS numbers texts)
  # The programs keep their texts as ANSI bytes, read in whatever code page the player's Windows
  # has: printable ASCII alone reads the same in every one.
  # CMake's expressions take bytes above 0x7f for characters of the range: the bytes, in hex.
  string(HEX "${FACT_${name}}" hex)
  if(NOT hex MATCHES "^([2-6][0-9a-f]|7[0-9a-e])*$")
    refuse(${name} "holds a character outside printable ASCII, which not every Windows code page shows alike")
  endif()
endforeach()

# text_units(NAME LIMIT LINES): FACT_NAME_UTF16, the fact's UTF-8 decoded into the UTF-16 code
# units the programs show, as hex numbers; \n becomes a line feed where LINES is true. Refused: a
# byte sequence that is no UTF-8 (a stray or missing continuation byte, an overlong form, a
# surrogate, beyond U+10FFFF), a control character, a backslash before anything but an n, and
# more than LIMIT code units.
function(text_units name limit lines)
  set(what caption)
  if(lines)
    set(what text)
  endif()
  string(HEX "${FACT_${name}}" hex)
  string(LENGTH "${hex}" end)
  set(units "")
  set(count 0)
  set(i 0)
  while(i LESS end)
    string(SUBSTRING "${hex}" ${i} 2 byte)
    math(EXPR i "${i} + 2")
    math(EXPR c "0x${byte}")
    if(c LESS 128)
      set(more 0)
      set(least 0)
    elseif(c GREATER_EQUAL 194 AND c LESS 224)
      math(EXPR c "${c} & 31")
      set(more 1)
      set(least 128)
    elseif(c GREATER_EQUAL 224 AND c LESS 240)
      math(EXPR c "${c} & 15")
      set(more 2)
      set(least 2048)
    elseif(c GREATER_EQUAL 240 AND c LESS 245)
      math(EXPR c "${c} & 7")
      set(more 3)
      set(least 65536)
    else()
      refuse(${name} "is not UTF-8: byte 0x${byte} starts no character")
    endif()
    while(more GREATER 0)
      string(SUBSTRING "${hex}" ${i} 2 byte)
      if(NOT byte MATCHES "^[89ab][0-9a-f]$")
        refuse(${name} "is not UTF-8: a character ends before its last byte")
      endif()
      math(EXPR i "${i} + 2")
      math(EXPR c "(${c} << 6) | (0x${byte} & 63)")
      math(EXPR more "${more} - 1")
    endwhile()
    if(c LESS least OR (c GREATER_EQUAL 55296 AND c LESS 57344) OR c GREATER 1114111)
      refuse(${name} "is not UTF-8: an overlong form, a surrogate or beyond U+10FFFF")
    endif()
    if(c EQUAL 92)
      string(SUBSTRING "${hex}" ${i} 2 byte)
      if(NOT byte STREQUAL "6e" OR NOT lines)
        if(lines)
          refuse(${name} "holds a backslash other than the \\n of a line feed")
        endif()
        refuse(${name} "holds a backslash: a caption is one line, and takes no \\n nor any other")
      endif()
      math(EXPR i "${i} + 2")
      set(c 10)
    elseif(c LESS 32 OR (c GREATER_EQUAL 127 AND c LESS 160))
      refuse(${name} "holds a control character, which a message box does not show")
    endif()
    if(c GREATER_EQUAL 65536)
      math(EXPR high "0xd800 + ((${c} - 65536) >> 10)" OUTPUT_FORMAT HEXADECIMAL)
      math(EXPR low "0xdc00 + ((${c} - 65536) & 1023)" OUTPUT_FORMAT HEXADECIMAL)
      list(APPEND units ${high} ${low})
      math(EXPR count "${count} + 2")
    else()
      math(EXPR c "${c}" OUTPUT_FORMAT HEXADECIMAL)
      list(APPEND units ${c})
      math(EXPR count "${count} + 1")
    endif()
  endwhile()
  if(count GREATER limit)
    refuse(${name} "is longer than the ${limit} UTF-16 code units a message box's ${what} may have")
  endif()
  set(FACT_${name}_UTF16 ${units} PARENT_SCOPE)
endfunction()
# A message box has no scroll bar: it grows with its text, so a text much longer than the
# question's 280 characters outgrows a small screen and hides the buttons the player answers with;
# 1,000 leaves room for a wordier language. A caption is one line across the top of the box.
foreach(name IN LISTS messages)
  text_units(${name} 1000 TRUE)
endforeach()
foreach(name IN LISTS captions)
  text_units(${name} 100 FALSE)
endforeach()
foreach(name IN LISTS numbers)
  if(NOT FACT_${name} MATCHES "^[0-9]+$")
    refuse(${name} "is not a number")
  endif()
endforeach()
foreach(name LABEL_PLAIN LABEL_LIT LABEL_DISABLED)
  if(NOT FACT_${name} MATCHES "^([0-9]+) ([0-9]+) ([0-9]+)$" OR CMAKE_MATCH_1 GREATER 255
     OR CMAKE_MATCH_2 GREATER 255 OR CMAKE_MATCH_3 GREATER 255)
    refuse(${name} "is not three numbers of 0 to 255: red green blue")
  endif()
endforeach()
foreach(name BUTTON_START BUTTON_INSTALL BUTTON_README BUTTON_EXIT)
  if(NOT FACT_${name} MATCHES "^[0-9]+ [0-9]+ [0-9]+ [0-9]+$")
    refuse(${name} "is not four numbers: left top width height")
  endif()
endforeach()

# Windows keeps a version as four numbers of 16 bits, in the programs' resources and the
# installer's alike; anything else would be cut or refused far from here.
if(NOT FACT_PRODUCT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  refuse(PRODUCT_VERSION "is not four numbers with dots between them, as 1.0.0.0")
endif()
string(REPLACE "." ";" version_numbers "${FACT_PRODUCT_VERSION}")
foreach(number IN LISTS version_numbers)
  if(number GREATER 65535)
    refuse(PRODUCT_VERSION "has a number above 65535")
  endif()
endforeach()

# File and folder names, as Windows and the images' Joliet names take them.
function(check_file_name name part)
  if(part STREQUAL "")
    refuse(${name} "has an empty file or folder name")
  endif()
  if(part MATCHES "[/:*?<>|\\\\]")
    refuse(${name} "holds a character that no Windows file name may hold (\\ / : * ? < > |)")
  endif()
  if(part MATCHES "[ .]$")
    refuse(${name} "has a name ending in a space or a dot, which Windows drops")
  endif()
  string(LENGTH "${part}" length)
  if(length GREATER 64)
    refuse(${name} "has a name longer than the 64 characters of a disc's Joliet name")
  endif()
endfunction()
foreach(name DISC_FOLDER INSTALL_FOLDER)
  string(REPLACE "\\" ";" parts "${FACT_${name}}")
  foreach(part IN LISTS parts)
    check_file_name(${name} "${part}")
  endforeach()
endforeach()
foreach(name DISC_ID_FILE GAME_EXE GAME_DATA SHORTCUT_NAME)
  check_file_name(${name} "${FACT_${name}}")
endforeach()
if(NOT FACT_GAME_EXE MATCHES "\\.[eE][xX][eE]$")
  refuse(GAME_EXE "does not end in .exe, which the shell starts as a program")
endif()

# refuse_longer LIMIT REASON NAME...: each fact NAME of more than LIMIT characters is refused.
function(refuse_longer limit reason)
  foreach(name IN LISTS ARGN)
    string(LENGTH "${FACT_${name}}" length)
    if(length GREATER limit)
      refuse(${name} "${reason}")
    endif()
  endforeach()
endfunction()

string(LENGTH "${FACT_DISC_FOLDER}\\${FACT_DISC_ID_FILE}" id_path_length)
# The menu forms the drive's root ("E:\"), the folder, a backslash and the file in MAX_PATH.
if(id_path_length GREATER 255)
  refuse(DISC_FOLDER "with the identification file is too long for the menu's path of 260 bytes")
endif()
# The menu forms the identification text, the disc's number and its zero in 256 bytes.
refuse_longer(254 "is longer than the 254 characters the menu's identification text holds"
              DISC_ID_PREFIX)
# The installer takes folders of at most 245 characters, so that the longest of the demo's files,
# "\uninstall.exe", keeps the path under MAX_PATH; the demo game's files must fit the same room.
# A publisher's game sets its own limit from its longest path (GAME_FOLDER below).
refuse_longer(13 "is longer than the 13 characters the installer leaves after its folder"
              GAME_EXE GAME_DATA)
set(FACT_INSTALL_MAX_FOLDER 245)

# The game's tree. Empty: the demo game the build makes, which holds GAME_EXE and GAME_DATA.
# Otherwise a folder, relative to the facts file, whose every file must install under MAX_PATH
# and lie on a Joliet disc beside the identification file and the list, and in the install folder
# beside the list and the uninstaller (tools/kelvaro/discs.py says why a file cannot). GAME_FOLDER_PATH is the folder, absolute.
set(FACT_DISC_LIST_FILE "FILES.TXT")
set(GAME_FOLDER_PATH "")
if(NOT FACT_GAME_FOLDER STREQUAL "")
  if(FACT_GAME_FOLDER MATCHES "\"")
    refuse(GAME_FOLDER "holds a double quote, which the programs' and the installer's strings end at")
  endif()
  get_filename_component(facts_dir "${FACTS_FILE}" DIRECTORY)
  get_filename_component(GAME_FOLDER_PATH "${FACT_GAME_FOLDER}" ABSOLUTE BASE_DIR "${facts_dir}")
  if(NOT IS_DIRECTORY "${GAME_FOLDER_PATH}")
    refuse(GAME_FOLDER "is no folder")
  endif()
  find_program(KELVARO_PYTHON NAMES python3)
  if(NOT KELVARO_PYTHON)
    message(FATAL_ERROR "python3 not found: the game's folder is checked and laid out with it")
  endif()
  execute_process(
    COMMAND "${KELVARO_PYTHON}" -B "${CMAKE_CURRENT_LIST_DIR}/../tools/kelvaro/discs.py" check
            "${GAME_FOLDER_PATH}" "${FACT_GAME_EXE}" "${FACT_DISC_FOLDER}" "${FACT_DISC_ID_FILE}"
            "${FACT_DISC_LIST_FILE}" uninstall.exe
    RESULT_VARIABLE tree_refused OUTPUT_VARIABLE tree_fault OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(tree_refused)
    refuse(GAME_FOLDER "${tree_fault}")
  endif()
  # The longest folder the installer takes: shorter by as much as the game's longest path is
  # longer than "uninstall.exe".
  set(FACT_INSTALL_MAX_FOLDER "${tree_fault}")
endif()
# A disc holds at least disc 1's front end, the menu, its pictures and the installer, about
# 700 KiB as an image: the build measures the real one and stops where it does not fit.
if(FACT_DISC_CAPACITY_MB MATCHES "^[0-9]+$" AND FACT_DISC_CAPACITY_MB LESS 1)
  refuse(DISC_CAPACITY_MB "is too small to hold disc 1's front end")
endif()

# Registry keys: names of at most 255 characters; the record's key has a parent, the
# publisher's, which the uninstaller removes when nothing else lives in it.
string(REPLACE "\\" ";" parts "${FACT_RECORD_KEY}")
list(LENGTH parts depth)
if(depth LESS 2)
  refuse(RECORD_KEY "has no parent key: write it as Software\\Publisher\\Game")
endif()
foreach(part IN LISTS parts)
  string(LENGTH "${part}" length)
  if(part STREQUAL "" OR length GREATER 255)
    refuse(RECORD_KEY "has a key name empty or longer than the registry's 255 characters")
  endif()
endforeach()
string(LENGTH "${FACT_UNINSTALL_NAME}" length)
if(FACT_UNINSTALL_NAME MATCHES "\\\\" OR length GREATER 255)
  refuse(UNINSTALL_NAME "is not one registry key name of at most 255 characters")
endif()
refuse_longer(255 "is longer than the 255 characters of a window class name" MENU_CLASS
              GAME_CLASS)
foreach(name MANIFEST_NAME RECENTFIX_MANIFEST_NAME)
  if(NOT FACT_${name} MATCHES "^[A-Za-z0-9_.-]+$")
    refuse(${name} "holds a character other than letters, digits, dot, - and _, which an assembly name may not")
  endif()
endforeach()

# The images: a Joliet volume label of 16 characters at most with the disc's number; the
# application and publisher texts of 128.
if(NOT FACT_IMAGE_LABEL MATCHES "^[A-Z0-9_]+$")
  refuse(IMAGE_LABEL "holds a character other than capitals, digits and _, which a volume label may not")
endif()
refuse_longer(15 "with the disc's number is longer than a Joliet volume label's 16 characters"
              IMAGE_LABEL)
refuse_longer(126 "is longer than the 126 characters an image's text keeps" IMAGE_TITLE PUBLISHER)

# Made from the facts, for every reader alike.
set(FACT_GAME_TITLE "${FACT_GAME_NAME}: ${FACT_GAME_SUBTITLE}")
string(REGEX REPLACE "\\\\[^\\\\]*$" "" FACT_PUBLISHER_KEY "${FACT_RECORD_KEY}")
# The locator's placeholder path, which finds nothing on a real disc: a leading backslash and
# the folder's spaces as underscores.
string(REPLACE " " "_" placeholder "${FACT_DISC_FOLDER}")
set(FACT_ID_FILE_PLACEHOLDER "\\${placeholder}\\${FACT_DISC_ID_FILE}")
# The disc folder as the build lays it out and Unix tools name it, with forward slashes.
string(REPLACE "\\" "/" FACT_DISC_FOLDER_PATH "${FACT_DISC_FOLDER}")
# The label colours as a screen's pixels read, RRGGBB.
foreach(name LABEL_PLAIN LABEL_LIT LABEL_DISABLED)
  set(FACT_${name}_HEX "")
  string(REPLACE " " ";" parts "${FACT_${name}}")
  foreach(part IN LISTS parts)
    math(EXPR part "${part}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" part "${part}")
    string(TOUPPER "0${part}" part)
    string(REGEX REPLACE "^0(..)$" "\\1" part "${part}")
    string(APPEND FACT_${name}_HEX "${part}")
  endforeach()
endforeach()
list(APPEND FACT_NAMES DISC_LIST_FILE INSTALL_MAX_FOLDER GAME_TITLE PUBLISHER_KEY ID_FILE_PLACEHOLDER DISC_FOLDER_PATH
     LABEL_PLAIN_HEX LABEL_LIT_HEX LABEL_DISABLED_HEX)
