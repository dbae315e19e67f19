# Signs one program with Authenticode, SHA-1 and a nested SHA-256, dated by the release's date.
#   cmake -DOSSLSIGNCODE=<osslsigncode> -DPKCS12=<certificate and key> -DPASSWORD_FILE=<file>
#         -DEPOCH_FILE=<file with the date in seconds> -DDESCRIPTION=<program name to show>
#         -DPROGRAM=<program> -DSIGNED=<signed program> [-DCOPY=<second copy of it>] -P sign.cmake
# PROGRAM and SIGNED may be the same file. On any failure SIGNED is gone: nothing unsigned
# takes its place.
foreach(var OSSLSIGNCODE PKCS12 PASSWORD_FILE EPOCH_FILE DESCRIPTION PROGRAM SIGNED)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "sign.cmake needs -D${var}=")
  endif()
endforeach()

file(STRINGS "${EPOCH_FILE}" epoch LIMIT_COUNT 1)
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "sign.cmake: no date in seconds in ${EPOCH_FILE}")
endif()

# Two signatures from the one certificate: a SHA-1 digest one first, which Windows XP SP3 and
# Vista can check, and a SHA-256 one nested in it, which Windows 8 and later judge by. The
# signing time is the release's, not the clock's, so that two builds sign alike; and no
# timestamp server, whose answer would differ at every build.
set(partial "${SIGNED}.signing")
set(first "${SIGNED}.sha1")
file(REMOVE "${partial}" "${first}")
set(sign "${OSSLSIGNCODE}" sign -pkcs12 "${PKCS12}" -readpass "${PASSWORD_FILE}"
         -n "${DESCRIPTION}" -time ${epoch})
execute_process(
  COMMAND ${sign} -h sha1 -in "${PROGRAM}" -out "${first}"
  RESULT_VARIABLE failed
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT failed)
  execute_process(
    COMMAND ${sign} -nest -h sha256 -in "${first}" -out "${partial}"
    RESULT_VARIABLE failed
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
endif()
file(REMOVE "${first}")
if(failed)
  file(REMOVE "${partial}" "${SIGNED}")
  if(COPY)
    file(REMOVE "${COPY}")
  endif()
  message(FATAL_ERROR "cannot sign ${PROGRAM} with ${PKCS12} and the password in "
                      "${PASSWORD_FILE}; "
                      "osslsigncode said:\n${output}")
endif()
file(RENAME "${partial}" "${SIGNED}")
if(COPY)
  file(COPY_FILE "${SIGNED}" "${COPY}")
endif()
