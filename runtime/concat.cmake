# cmake -DOUTPUT=<file> -DPARTS=<file;file;...> -P concat.cmake
# Writes the parts one after the other into OUTPUT, byte for byte; each part must
# end with a line break.
set(text "")
foreach(part ${PARTS})
  file(READ ${part} content)
  string(LENGTH "${content}" length)
  if(length GREATER 0)
    math(EXPR last "${length} - 1")
    string(SUBSTRING "${content}" ${last} 1 tail)
    if(NOT tail STREQUAL "\n")
      message(FATAL_ERROR "${part} does not end with a line break")
    endif()
  endif()
  string(APPEND text "${content}")
endforeach()
file(WRITE ${OUTPUT}.tmp "${text}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
