# Writes a fingerprint of the built pages (every file's path and SHA-256) to OUT, and touches OUT
# only when the fingerprint changed. The embed step depends on OUT, so any change inside the
# pages directory (a file edited, added or removed, the directory deleted and rebuilt) embeds
# again, and a build with nothing changed embeds nothing.
#   cmake -DDIST=web/dist -DOUT=build/web-dist.fingerprint -P tools/dist_fingerprint.cmake
if(NOT IS_DIRECTORY "${DIST}")
  message(FATAL_ERROR "${DIST} is not a directory")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false "${DIST}/*")
list(SORT files)
set(fingerprint "")
foreach(file IN LISTS files)
  file(SHA256 "${file}" hash)
  string(APPEND fingerprint "${hash} ${file}\n")
endforeach()
set(previous "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" previous)
endif()
if(NOT fingerprint STREQUAL previous)
  file(WRITE "${OUT}" "${fingerprint}")
endif()
