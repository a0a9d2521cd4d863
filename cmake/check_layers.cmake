# The include rules between the layers of src/, checked on every build:
#   cmake -DSOURCE_DIR=.../src -P check_layers.cmake
#
# Each layer may include its own headers and those of the layers listed for it; a backend's
# headers (platform/gtk, platform/sim) are reachable from the backend itself and from the process
# entry alone. A file that breaks a rule fails the build with the file, the line and the rule.

cmake_policy(SET CMP0057 NEW)

set(allowed_base "base")
set(allowed_platform "base;platform")
set(allowed_platform_gtk "base;platform;platform/gtk")
set(allowed_platform_sim "base;platform;platform/sim")
set(allowed_framework "base;platform;framework")
set(allowed_config "base;platform;framework;config")
set(allowed_layout "base;platform;framework;layout")
set(allowed_glass "base;platform;glass")
set(allowed_oauth "base;platform;framework;config;oauth")
set(allowed_lib "base;platform;framework;config;layout;glass;oauth;lib")
set(allowed_entry "lib;platform/gtk")

# The layer of a header named in an include ("platform/gtk/x.h" -> platform/gtk).
function(header_layer include out)
  if(include MATCHES "^platform/(gtk|sim)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(include MATCHES "^([a-z_]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cc
     ${SOURCE_DIR}/*.cpp)
set(broken "")
foreach(file IN LISTS files)
  if(file STREQUAL "main.cpp")
    set(layer entry)
  elseif(file MATCHES "^platform/(gtk|sim)/")
    set(layer "platform_${CMAKE_MATCH_1}")
  elseif(file MATCHES "^([a-z_]+)/")
    set(layer "${CMAKE_MATCH_1}")
  else()
    list(APPEND broken "${file}: not inside a layer")
    continue()
  endif()
  if(NOT DEFINED allowed_${layer})
    list(APPEND broken "${file}: ${layer} is no layer of the build")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" include "${line}")
    header_layer("${include}" target)
    if(target STREQUAL "")
      continue()
    endif()
    if(NOT target IN_LIST allowed_${layer})
      string(REPLACE ";" ", " may "${allowed_${layer}}")
      list(APPEND broken "${file}: includes ${include}, but ${layer} may include only ${may}")
    endif()
  endforeach()
endforeach()

if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "Includes that cross the layers:\n  ${text}")
endif()
