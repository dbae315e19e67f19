# The certificate that signs the shipped programs, tried once at configure, and sign_program().
#
# A publisher names theirs with two environment variables, read at every configure:
#   KELVARO_SIGN_PKCS12         a PKCS#12 file (.p12, .pfx) with the certificate and its key
#   KELVARO_SIGN_PASSWORD_FILE  a file that holds the PKCS#12 file's password
# Without them the build signs with the TEST certificate in signing/test, whose root must never
# be trusted outside a test prefix. A certificate the build cannot use stops the configure: a
# build never ships unsigned, nor signed with the test certificate when another was named.
# The includer sets EPOCH_FILE, the file with the release's date, first; after it,
# SIGN_PROGRAM IN OUT [COPY] signs IN into OUT, and SIGN_DEPENDS lists what a signature
# depends on.
include_guard(GLOBAL)

find_program(OSSLSIGNCODE osslsigncode)
if(NOT OSSLSIGNCODE)
  message(FATAL_ERROR "osslsigncode not found: the programs are signed with it "
                      "(scripts/install-deps installs it)")
endif()

set(signing_dir ${CMAKE_BINARY_DIR}/signing)
file(MAKE_DIRECTORY ${signing_dir})
set(pkcs12 "$ENV{KELVARO_SIGN_PKCS12}")
set(password_file "$ENV{KELVARO_SIGN_PASSWORD_FILE}")
if(pkcs12 STREQUAL "" AND password_file STREQUAL "")
  set(SIGN_PKCS12 ${CMAKE_SOURCE_DIR}/signing/test/signing.p12)
  set(SIGN_PASSWORD_FILE ${CMAKE_SOURCE_DIR}/signing/test/password.txt)
  set(certificate "the TEST certificate in signing/test")
  string(CONCAT signing_status "the TEST certificate (signing/test), not for release: "
         "KELVARO_SIGN_PKCS12 and KELVARO_SIGN_PASSWORD_FILE name a publisher's")
  # The root the tests trust, in a test prefix only, to verify this build's signatures.
  foreach(form pem der)
    configure_file(${CMAKE_SOURCE_DIR}/signing/test/root.${form} ${signing_dir}/test-root.${form}
                   COPYONLY)
  endforeach()
else()
  foreach(pair "KELVARO_SIGN_PKCS12;KELVARO_SIGN_PASSWORD_FILE"
               "KELVARO_SIGN_PASSWORD_FILE;KELVARO_SIGN_PKCS12")
    list(GET pair 0 set_one)
    list(GET pair 1 other)
    if("$ENV{${other}}" STREQUAL "")
      message(FATAL_ERROR "${set_one} is set but ${other} is not: a publisher's certificate needs "
                          "both, and the TEST certificate neither")
    endif()
    set(file "$ENV{${set_one}}")
    if(NOT IS_ABSOLUTE "${file}")
      message(FATAL_ERROR "${set_one}=${file}: name the file by its full path")
    elseif(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
      message(FATAL_ERROR "${set_one}=${file}: there is no such file")
    endif()
  endforeach()
  set(SIGN_PKCS12 "${pkcs12}")
  set(SIGN_PASSWORD_FILE "${password_file}")
  set(certificate "KELVARO_SIGN_PKCS12=${pkcs12}")
  set(signing_status "${pkcs12}")
  file(REMOVE ${signing_dir}/test-root.pem ${signing_dir}/test-root.der)
endif()

# A trial signature of a small script, with the tool and the options that sign the programs:
# a wrong password or a file that is no PKCS#12 shows here, before anything is built.
set(probe ${signing_dir}/probe.ps1)
file(WRITE ${probe} "# A trial signature, made when the build is configured.\r\n")
file(REMOVE ${signing_dir}/probe-signed.ps1)
execute_process(
  COMMAND ${OSSLSIGNCODE} sign -pkcs12 ${SIGN_PKCS12} -readpass ${SIGN_PASSWORD_FILE} -h sha256
          -in ${probe} -out ${signing_dir}/probe-signed.ps1
  RESULT_VARIABLE failed
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  if(output MATCHES "Wrong password")
    set(why "the password in ${SIGN_PASSWORD_FILE} does not open ${SIGN_PKCS12}")
  elseif(output MATCHES "Failed to (extract|read) PKCS#12")
    set(why "${SIGN_PKCS12} is not a PKCS#12 file (.p12 or .pfx with the certificate and its key)")
  else()
    set(why "osslsigncode cannot sign with ${SIGN_PKCS12}")
  endif()
  message(FATAL_ERROR "Cannot sign with ${certificate}: ${why}. Nothing is built unsigned. "
                      "osslsigncode said:\n${output}")
endif()
message(STATUS "Signing with ${signing_status}")

# The one command that signs, for the build's rules and for the installer's script alike.
set(SIGN_PROGRAM ${signing_dir}/sign-program)
file(CONFIGURE OUTPUT ${SIGN_PROGRAM} CONTENT "#!/bin/sh
# Made by cmake/Signing.cmake: sign-program IN OUT [COPY] signs IN into OUT with this build's
# certificate, and copies OUT to COPY.
exec \"@CMAKE_COMMAND@\" \"-DOSSLSIGNCODE=@OSSLSIGNCODE@\" \"-DPKCS12=@SIGN_PKCS12@\" \\
  \"-DPASSWORD_FILE=@SIGN_PASSWORD_FILE@\" \"-DEPOCH_FILE=@EPOCH_FILE@\" \\
  \"-DDESCRIPTION=@FACT_PRODUCT_NAME@\" \"-DPROGRAM=$1\" \"-DSIGNED=$2\" \"-DCOPY=$3\" \\
  -P \"@CMAKE_SOURCE_DIR@/cmake/sign.cmake\"
" @ONLY)
file(CHMOD ${SIGN_PROGRAM} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(SIGN_DEPENDS ${SIGN_PROGRAM} ${CMAKE_SOURCE_DIR}/cmake/sign.cmake ${SIGN_PKCS12}
                 ${SIGN_PASSWORD_FILE} ${EPOCH_FILE})

# sign_program(IN OUT [DEPENDS...]): OUT is IN signed, made again whenever IN, the certificate
# or the release's date changes.
function(sign_program in out)
  get_filename_component(name ${out} NAME)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${SIGN_PROGRAM} ${in} ${out}
    DEPENDS ${in} ${SIGN_DEPENDS} ${ARGN}
    COMMENT "Signing ${name}"
    VERBATIM)
endfunction()
