# The facts (launcher/menu.facts, or the file KELVARO_FACTS names) as a generated header,
# facts/menu_facts.h, and an NSIS include, facts/menu_facts.nsh: each NAME='value' becomes
# FACT_NAME, in C++ a string literal or a bare number list for numbers, and for what the player
# reads (the texts and captions of message boxes) the initializer of a WCHAR array, the text
# in UTF-16 (NSIS takes their \n as $\n, its line feed); a list of file names
# (NAME ending in _FILES) also becomes FACT_NAME_LIST, one string literal a name, and the CMake
# list FACT_NAME for the build; a version of four dotted numbers is also FACT_NAME_NUMBERS, the
# list a VERSIONINFO resource takes. The shell's copy, facts/menu_facts.sh, holds the values
# made from them too, KELVARO_FACTS, the file they came from, and DISC1_FIRST_READS below, for
# the tests of this tree. A value the programs cannot hold stops the configure (facts_read.cmake).
set(KELVARO_FACTS ${CMAKE_SOURCE_DIR}/launcher/menu.facts CACHE FILEPATH
    "The facts file: the names, texts and numbers the discs are made of")
set(FACTS_FILE ${KELVARO_FACTS})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FACTS_FILE})
include(${CMAKE_CURRENT_LIST_DIR}/facts_read.cmake)

set(header "// Made by cmake/Facts.cmake from launcher/menu.facts; edit that file instead.\n#pragma once\n")
set(nsh "; Made by cmake/Facts.cmake from launcher/menu.facts; edit that file instead.\n")
set(sh "# Made by cmake/Facts.cmake from launcher/menu.facts; edit that file instead.\n")
string(APPEND sh "KELVARO_FACTS='${FACTS_FILE}'\n")
foreach(name IN LISTS FACT_NAMES)
  set(value "${FACT_${name}}")
  string(REPLACE "'" "'\\''" sh_value "${value}")
  string(APPEND sh "${name}='${sh_value}'\n")
  string(REPLACE "$" "$$" nsis_value "${value}")
  string(REPLACE "\\n" "$\\n" nsis_value "${nsis_value}")
  string(APPEND nsh "!define FACT_${name} \"${nsis_value}\"\n")
  # What only the build reads (the game's tree, the discs' room, the installer's folder limit)
  # stays out of the programs' header: a publisher's game changed rebuilds no program.
  if(name MATCHES "^(GAME_FOLDER|DISC_CAPACITY_MB|INSTALL_MAX_FOLDER)$")
    continue()
  endif()
  if(DEFINED FACT_${name}_UTF16)
    # What the player reads: UTF-16 code units, an array's initializer that means the same to
    # every compiler whatever its character set, ended by a zero.
    string(REPLACE ";" ", " units "${FACT_${name}_UTF16}")
    string(APPEND header "#define FACT_${name} {${units}, 0}\n")
    continue()
  endif()
  if(name MATCHES "_FILES$")
    string(REPLACE " " ";" FACT_${name} "${value}")
    string(REPLACE " " "\", \"" list "${value}")
    string(APPEND header "#define FACT_${name}_LIST \"${list}\"\n")
  endif()
  if(value MATCHES "^[0-9 ]+$")
    string(REPLACE " " ", " value "${value}")
  else()
    string(REPLACE "\\" "\\\\" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(APPEND header "#define FACT_${name} ${value}\n")
  if(FACT_${name} MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    string(REPLACE "." ", " numbers "${FACT_${name}}")
    string(APPEND header "#define FACT_${name}_NUMBERS ${numbers}\n")
  endif()
endforeach()
# Disc 1's first run, in the order it reads the disc: AutoPlay's autorun.inf, the program it
# starts, the identification file that program looks for, the artwork it copies, in its order,
# and the installer that the menu's Install starts. The image lays these files out first, in
# this order; its release check holds it to it, and a Wine test holds a traced first run to it.
# The shell's copy has it as one text, the paths between bars (no Windows name holds one).
set(DISC1_FIRST_READS autorun.inf start.exe "${FACT_DISC_FOLDER_PATH}/${FACT_DISC_ID_FILE}")
foreach(name IN LISTS FACT_RES_FILES)
  list(APPEND DISC1_FIRST_READS "Res/${name}")
endforeach()
list(APPEND DISC1_FIRST_READS setup.exe)
string(REPLACE ";" "|" first_reads "${DISC1_FIRST_READS}")
string(APPEND sh "DISC1_FIRST_READS='${first_reads}'\n")
# Written only when they change, so that nothing rebuilds for a reconfigure alone.
set(FACTS_HEADER ${CMAKE_BINARY_DIR}/generated/facts/menu_facts.h)
set(FACTS_NSH ${CMAKE_BINARY_DIR}/generated/facts/menu_facts.nsh)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/facts/menu_facts.sh CONTENT "${sh}" @ONLY)
file(CONFIGURE OUTPUT ${FACTS_HEADER} CONTENT "${header}" @ONLY)
file(CONFIGURE OUTPUT ${FACTS_NSH} CONTENT "${nsh}" @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
