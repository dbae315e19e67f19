# The menu's shared facts (launcher/menu.facts) as a generated header, facts/menu_facts.h: each
# NAME='value' becomes FACT_NAME, a string literal, or a bare number list for numbers; a list of
# file names (NAME ending in _FILES) also becomes FACT_NAME_LIST, one string literal a name, and
# the CMake list FACT_NAME for the build; a version of four dotted numbers is also
# FACT_NAME_NUMBERS, the list a VERSIONINFO resource takes.
set(FACTS_FILE ${CMAKE_SOURCE_DIR}/launcher/menu.facts)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FACTS_FILE})
file(STRINGS ${FACTS_FILE} fact_lines REGEX "^[A-Z_]+=")
set(header "// Made by cmake/Facts.cmake from launcher/menu.facts; edit that file instead.\n#pragma once\n")
foreach(line IN LISTS fact_lines)
  string(REGEX MATCH "^([A-Z_]+)=(.*)$" _ "${line}")
  set(name ${CMAKE_MATCH_1})
  set(value ${CMAKE_MATCH_2})
  string(REGEX REPLACE "^'(.*)'$" "\\1" value "${value}")
  set(FACT_${name} "${value}")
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
# Written only when it changes, so that nothing rebuilds for a reconfigure alone.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/facts/menu_facts.h CONTENT "${header}"
     @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
# Windows keeps a version as four numbers of 16 bits, in the programs' resources and the
# installer's alike; anything else would be cut or refused far from here.
if(NOT FACT_PRODUCT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "${FACTS_FILE}: PRODUCT_VERSION='${FACT_PRODUCT_VERSION}' is not four "
                      "numbers with dots between them, as 1.0.0.0")
endif()
string(REPLACE "." ";" version_numbers "${FACT_PRODUCT_VERSION}")
foreach(number IN LISTS version_numbers)
  if(number GREATER 65535)
    message(FATAL_ERROR "${FACTS_FILE}: PRODUCT_VERSION='${FACT_PRODUCT_VERSION}' has a number "
                        "above 65535")
  endif()
endforeach()
# Disc 1's first run, in the order it reads the disc: AutoPlay's autorun.inf, the program it
# starts, the identification file that program looks for, the artwork it copies, in its order,
# and the installer that the menu's Install starts. The image lays these files out first, in
# this order; its release check holds it to it.
set(DISC1_FIRST_READS autorun.inf start.exe "program files/harrowlight/kelvaro/KWRFILEID")
foreach(name IN LISTS FACT_RES_FILES)
  list(APPEND DISC1_FIRST_READS "Res/${name}")
endforeach()
list(APPEND DISC1_FIRST_READS setup.exe)
