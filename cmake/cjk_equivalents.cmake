# Writes the table of stand-in code points that text layers get from a reverse lookup of
# shaped or shared glyphs, with the character each stands for, from the Unicode Character
# Database (Debian's unicode-data): CJK radicals and strokes (EquivalentUnifiedIdeograph.txt),
# compatibility ideographs (their singleton canonical decompositions in UnicodeData.txt) and
# Arabic presentation forms (their one-letter positional decompositions).
# Inputs: UNICODE_DIR, OUTPUT.

set(entries "")

file(STRINGS "${UNICODE_DIR}/EquivalentUnifiedIdeograph.txt" lines
     REGEX "^[0-9A-F]+(\\.\\.[0-9A-F]+)? *;")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9A-F]+)(\\.\\.([0-9A-F]+))? *; *([0-9A-F]+)")
    continue()
  endif()
  set(first "${CMAKE_MATCH_1}")
  set(last "${CMAKE_MATCH_3}")
  set(target "${CMAKE_MATCH_4}")
  if(last STREQUAL "")
    set(last "${first}")
  endif()
  math(EXPR from "0x${first}")
  math(EXPR to "0x${last}")
  foreach(code RANGE ${from} ${to})
    math(EXPR hex "${code}" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND entries "    {${hex}, 0x${target}},\n")
  endforeach()
endforeach()

file(STRINGS "${UNICODE_DIR}/UnicodeData.txt" lines
     REGEX "^(F9[0-9A-F][0-9A-F]|FA[0-9A-F][0-9A-F]|2F[89A][0-9A-F][0-9A-F]);")
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9A-F]+);[^;]*;[^;]*;[^;]*;[^;]*;([0-9A-F]+);")
    string(APPEND entries "    {0x${CMAKE_MATCH_1}, 0x${CMAKE_MATCH_2}},\n")
  endif()
endforeach()

# Arabic presentation forms (a shaped letter's initial, medial, final or isolated glyph) with
# the one letter each stands for; the ligatures, which stand for two, are not in the table.
file(STRINGS "${UNICODE_DIR}/UnicodeData.txt" lines
     REGEX "^(FB[5-9A-F][0-9A-F]|F[CD][0-9A-F][0-9A-F]|FE[7-9A-F][0-9A-F]);")
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9A-F]+);[^;]*;[^;]*;[^;]*;[^;]*;<(initial|medial|final|isolated)> ([0-9A-F]+);")
    string(APPEND entries "    {0x${CMAKE_MATCH_1}, 0x${CMAKE_MATCH_3}},\n")
  endif()
endforeach()

file(WRITE "${OUTPUT}.new"
     "// Generated at build time from the Unicode Character Database; do not edit.\n"
     "{\n${entries}}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
