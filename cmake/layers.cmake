# The source folders in the order they may use each other. A folder's code sees only its
# own headers and those of the folders before it: each folder gets an include root of its
# own (build/include/<folder>/<folder> links to src/<folder>), and a target is given the
# roots it may see, so an include that reaches up the order does not compile. The check
# below names the offending line and the layers before the compiler gets there.
set(HOLDEM_CORE_LAYERS engine game rules localization ui host economy table scene)

function(holdem_include_root layer out)
  set(root ${CMAKE_BINARY_DIR}/include/${layer})
  if(NOT EXISTS ${root}/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Gives `target` the include roots of `layers` (with the given visibility).
function(holdem_sees target visibility)
  foreach(layer ${ARGN})
    holdem_include_root(${layer} root)
    target_include_directories(${target} ${visibility} ${root})
  endforeach()
endfunction()

# Runs at every build, before any layer compiles: an upward include fails here with a
# message that names the file, the line and both layers.
add_custom_target(holdem_layer_check
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  COMMENT "Checking that no folder includes a layer above it"
  VERBATIM)
