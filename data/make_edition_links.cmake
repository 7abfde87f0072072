# Makes one symbolic link per edition of the table in DIR, pointing at
# TO<edition>. Without TO these are the links of the program folder, which
# all point at the program (the program itself needs none).
file(STRINGS ${TABLE} lines)
foreach(line ${lines})
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 name)
  if(DEFINED TO)
    file(CREATE_LINK ${TO}${name} ${DIR}/${name} SYMBOLIC)
  elseif(NOT name STREQUAL "video-converter")
    file(CREATE_LINK video-converter ${DIR}/${name} SYMBOLIC)
  endif()
endforeach()
