# small_program(TARGET): links a shipped 32-bit program without the unwind tables nothing reads.
#
# i686 mingw-w64 unwinds C++ exceptions with DWARF tables in .eh_frame, which libgcc's unwinder
# reads once crtbegin.o has registered them. Our programs are built with -fno-exceptions and
# link no unwinder (crtbegin.o finds no __register_frame_info and registers nothing), so the
# 2 KB of tables the C runtime's objects bring, in a section of their own, are dead weight on
# the disc. Without crtbegin.o, whose only work is that registration, nothing refers to
# .eh_frame, and the linker's own script, read from the linker itself so that it matches its
# version, is used with that one section discarded. On x86_64 unwinding is the system's
# .pdata and .xdata, which Windows itself needs: nothing is dropped there.
include_guard(GLOBAL)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  execute_process(COMMAND ${CMAKE_LINKER} --verbose OUTPUT_VARIABLE ld_help RESULT_VARIABLE failed)
  # The script is printed between two rules of equals signs.
  if(failed OR NOT ld_help MATCHES "\n=+\n(.*)\n=+")
    message(FATAL_ERROR "${CMAKE_LINKER} --verbose shows no linker script")
  endif()
  set(ld_script "${CMAKE_MATCH_1}\n")
  set(eh_frame_rule
      "\\.eh_frame BLOCK\\(__section_alignment__\\) :[ \t\n]*{[ \t\n]*KEEP\\(\\*\\(\\.eh_frame\\*\\)\\)[ \t\n]*}")
  if(NOT ld_script MATCHES "${eh_frame_rule}")
    message(FATAL_ERROR "${CMAKE_LINKER}'s script places .eh_frame in a way cmake/SmallProgram.cmake "
                        "does not know: look at it again")
  endif()
  string(REGEX REPLACE "${eh_frame_rule}" "/DISCARD/ : { *(.eh_frame*) }" ld_script "${ld_script}")
  set(SMALL_PROGRAM_SCRIPT ${CMAKE_BINARY_DIR}/generated/no-eh-frame.ld)
  # Written only when it changes, so that a reconfigure alone links nothing again.
  set(old_script "")
  if(EXISTS ${SMALL_PROGRAM_SCRIPT})
    file(READ ${SMALL_PROGRAM_SCRIPT} old_script)
  endif()
  if(NOT old_script STREQUAL ld_script)
    file(WRITE ${SMALL_PROGRAM_SCRIPT} "${ld_script}")
  endif()

  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=crt2.o
                  OUTPUT_VARIABLE SMALL_PROGRAM_CRT OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${SMALL_PROGRAM_CRT}" OR NOT EXISTS "${SMALL_PROGRAM_CRT}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no crt2.o (it said '${SMALL_PROGRAM_CRT}')")
  endif()
  # Global, as the guard above runs this once for every folder that includes it.
  set_property(GLOBAL PROPERTY SMALL_PROGRAM_OPTIONS -nostartfiles ${SMALL_PROGRAM_CRT}
                                                     -Wl,-T,${SMALL_PROGRAM_SCRIPT})
  set_property(GLOBAL PROPERTY SMALL_PROGRAM_SCRIPT ${SMALL_PROGRAM_SCRIPT})
endif()

# small_program(TARGET [REMOVABLE]): REMOVABLE for a program that runs from the disc itself. A
# read error in a page of a running program crashes it at that page (EXCEPTION_IN_PAGE_ERROR);
# with IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP Windows reads the whole image from removable media
# into the page file before the program starts, so a scratch refuses the start instead, and an
# ejected disc cannot take pages from under it. GNU ld has no option for it: it is set after
# the link (cmake/run_from_swap.py), before anything signs the program.
function(small_program target)
  cmake_parse_arguments(ARG "REMOVABLE" "" "" ${ARGN})
  if(ARG_REMOVABLE)
    # Here, in the caller's folder: what find_package finds is seen in that folder alone.
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/run_from_swap.py
                               $<TARGET_FILE:${target}>
                       VERBATIM)
  endif()
  get_property(options GLOBAL PROPERTY SMALL_PROGRAM_OPTIONS)
  get_property(script GLOBAL PROPERTY SMALL_PROGRAM_SCRIPT)
  if(options)
    # -nostartfiles drops crt2.o, the program's start, with crtbegin.o and crtend.o: it is
    # named again.
    target_link_options(${target} PRIVATE ${options})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  endif()
endfunction()
