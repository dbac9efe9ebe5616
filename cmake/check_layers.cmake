# Fails the build when a file of src/ includes a header of a folder above its
# own (the order of LAYERS, given by CMakeLists.txt): a folder uses only the
# folders below it. The link of each layer on its own holds the calls; this
# holds the headers.
#   cmake -DSRC=<src folder> -DLAYERS=base,control,... -P check_layers.cmake
string(REPLACE "," ";" LAYERS "${LAYERS}")
file(GLOB_RECURSE files ${SRC}/*.cpp ${SRC}/*.h)
set(faults 0)
foreach(file ${files})
  file(RELATIVE_PATH relative ${SRC} ${file})
  string(REGEX MATCH "^[^/]+" own ${relative})
  list(FIND LAYERS ${own} own_index)
  if(own_index LESS 0)
    continue()
  endif()
  file(STRINGS ${file} includes REGEX "^#include \"[a-z]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" folder "${line}")
    list(FIND LAYERS ${folder} index)
    if(index GREATER own_index)
      message(SEND_ERROR "src/${relative} reaches up into ${folder}/: ${line}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) reach a folder above their own")
endif()
