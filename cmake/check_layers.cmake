cmake_minimum_required(VERSION 3.25)
# Fails when a file under src/ includes a header of a folder it may not use.
# cmake -DSOURCE_DIR=<repository> -P cmake/check_layers.cmake
#
# engine < game < rules < localization < ui < host < economy < table < scene form the
# core; sim, frontend and platform stand on the core and never on each other (the embedded
# library reaches the renderer through the engine's host screen, made at link time); apps
# may use everything.
set(core engine game rules localization ui host economy table scene)

function(allowed_for layer out)
  list(FIND core ${layer} index)
  if(index GREATER_EQUAL 0)
    list(SUBLIST core 0 ${index} below)
    set(${out} ${below} ${layer} PARENT_SCOPE)
  elseif(layer STREQUAL "sim")
    set(${out} ${core} sim PARENT_SCOPE)
  elseif(layer STREQUAL "frontend")
    set(${out} ${core} frontend PARENT_SCOPE)
  elseif(layer STREQUAL "platform")
    set(${out} ${core} platform PARENT_SCOPE)
  elseif(layer STREQUAL "apps")
    set(${out} ${core} sim frontend platform apps PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(known ${core} sim frontend platform apps)
# A relative folder (-DSOURCE_DIR=.) globs nothing in script mode: make it absolute, and
# refuse to pass a tree in which no source was found.
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
if(NOT sources)
  message(FATAL_ERROR "No sources under ${SOURCE_DIR}/src: give -DSOURCE_DIR=<repository>.")
endif()
set(failures 0)
foreach(file ${sources})
  string(REGEX MATCH "^src/([a-z_]+)/" _ ${file})
  set(layer ${CMAKE_MATCH_1})
  allowed_for(${layer} allowed)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX MATCH "\"([a-z_]+)/([^\"]*)\"" _ "${line}")
    set(target ${CMAKE_MATCH_1})
    if(NOT target OR NOT target IN_LIST known)
      continue()
    endif()
    if(NOT target IN_LIST allowed)
      string(STRIP "${line}" line)
      string(JOIN ", " seen ${allowed})
      message(SEND_ERROR "${file}: ${line}\n  '${layer}' may not include '${target}': '${layer}' sees only ${seen}.")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) reach a layer above their own.")
endif()
