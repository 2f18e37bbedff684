# cmake -DOUTPUT=file -DINPUTS="a;b" -P catalogue.cmake
# Writes the catalogue: the inputs one after the other, each ending in a newline.
set(text "")
foreach(input IN LISTS INPUTS)
  file(READ "${input}" part)
  string(APPEND text "${part}\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${text}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
