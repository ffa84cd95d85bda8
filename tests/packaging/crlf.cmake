# crlf_copy_of(<file> <manual> <result>): sets <result> to TRUE when <file>
# holds the bytes of <manual> with every line feed written as CR LF, else to
# FALSE. Compared on the bytes (file(READ) as text would drop the CRs).
function(crlf_copy_of file manual result)
  file(READ "${file}" got HEX)
  file(READ "${manual}" want HEX)
  # One byte per item, so that no match can straddle two bytes.
  string(REGEX REPLACE "(..)" "\\1 " got "${got}")
  string(REGEX REPLACE "(..)" "\\1 " want "${want}")
  string(REPLACE "0a " "0d 0a " want "${want}")
  if(got STREQUAL want)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
