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

function(small_program target)
  get_property(options GLOBAL PROPERTY SMALL_PROGRAM_OPTIONS)
  get_property(script GLOBAL PROPERTY SMALL_PROGRAM_SCRIPT)
  if(options)
    # -nostartfiles drops crt2.o, the program's start, with crtbegin.o and crtend.o: it is
    # named again.
    target_link_options(${target} PRIVATE ${options})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  endif()
endfunction()
