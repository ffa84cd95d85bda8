# Checks that the manual (BRACKLEN.TXT), the manual page (bracklen.1) and the
# help screen of the program (bracklen /h) agree, and that the manual is plain
# text that fits a console.
#
#   cmake -DTOOL=<bracklen> [-DEMULATOR=<wine wrapper>] -DMANUAL=<BRACKLEN.TXT>
#         -DMAN_PAGE=<bracklen.1> [-DGROFF=<groff>] [-DMUTATE=<how>]
#         -P check_docs.cmake
#
# What is compared:
#   - the switches: those that /h lists ("    /a  ..."), the switch headings of
#     the manual (lines "  /a ...") and the items of the manual page
#     (".TP" followed by ".B /a" or ".BI /a ...") must be the same set;
#   - the spellings that /h does not show (/b for /a, /? for /h) must be
#     described in both documents;
#   - the two usage lines that /h prints must stand in the manual as printed;
#   - the numbered errors described in the manual ("  Error #n: ...") and on
#     the manual page (DIAGNOSTICS items) must be the same set.
# And for the manual alone: lines of at most 79 characters, printable ASCII
# only (no tabs, no CR: Windows line ends are made when packaging).
# With GROFF given, the manual page must format without a warning.
#
# MUTATE (for the tests of this check) changes the manual in memory first:
#   drop-switch   removes the /s heading
#   extra-switch  adds a heading for /x
#   long-line     adds an 80-character line
#   drop-error    removes the description of error 13
#   error-text    words error 3 differently from the program
# and the manual page:
#   man-drop-switch  removes the /o item

cmake_minimum_required(VERSION 3.25)
foreach(var TOOL MANUAL MAN_PAGE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_docs: ${var} is not set")
  endif()
endforeach()

set(problems "")
macro(problem text)
  string(APPEND problems "  - ${text}\n")
endmacro()

# ---- the program's help screen -----------------------------------------------
set(command "${TOOL}" /h)
if(EMULATOR)
  set(command "${EMULATOR}" ${command})
endif()
execute_process(COMMAND ${command} OUTPUT_VARIABLE help RESULT_VARIABLE status)
string(REPLACE "\r" "" help "${help}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "check_docs: bracklen /h ended with status ${status}:\n${help}")
endif()
string(REGEX MATCHALL "\n    /[a-zA-Z?]  " help_items "${help}")
set(help_switches "")
foreach(item IN LISTS help_items)
  string(REGEX REPLACE "^\n    (/.)  $" "\\1" switch "${item}")
  list(APPEND help_switches "${switch}")
endforeach()
if(NOT help_switches)
  message(FATAL_ERROR "check_docs: bracklen /h listed no switch:\n${help}")
endif()
string(REGEX MATCH "\nUsage: [^\n]*\n[^\n]*\n" usage "${help}")
string(STRIP "${usage}" usage)

# ---- the manual --------------------------------------------------------------
file(READ "${MANUAL}" manual_bytes HEX)
file(READ "${MANUAL}" manual)
if(MUTATE STREQUAL "drop-switch")
  string(REGEX REPLACE "\n  /s\n" "\n" manual "${manual}")
elseif(MUTATE STREQUAL "extra-switch")
  string(APPEND manual "  /x\n    An extra switch.\n")
elseif(MUTATE STREQUAL "long-line")
  string(APPEND manual "12345678901234567890123456789012345678901234567890123456789012345678901234567890\n")
elseif(MUTATE STREQUAL "drop-error")
  string(REGEX REPLACE "\n  Error #13:[^\n]*\n" "\n" manual "${manual}")
elseif(MUTATE STREQUAL "error-text")
  string(REPLACE "Error #3: Unknown switch" "Error #3: Unknown option" manual "${manual}")
elseif(MUTATE AND NOT MUTATE STREQUAL "man-drop-switch")
  message(FATAL_ERROR "check_docs: unknown MUTATE=${MUTATE}")
endif()

# Printable ASCII and LF only (20-7e, 0a). Checked on the bytes of the file.
string(REGEX MATCH "^(0a|2[0-9a-f]|[3-6][0-9a-f]|7[0-9a-e])*$" plain "${manual_bytes}")
if(plain STREQUAL "" AND NOT manual_bytes STREQUAL "")
  problem("${MANUAL} holds bytes other than printable ASCII and line feeds (tabs, CR, ...)")
endif()

# Line lengths. The text is split at line feeds by hand: a list would break at
# the semicolons of the text.
set(rest "${manual}")
set(line_number 0)
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" end)
  if(end EQUAL -1)
    set(line "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR next "${end} + 1")
    string(SUBSTRING "${rest}" ${next} -1 rest)
  endif()
  math(EXPR line_number "${line_number} + 1")
  string(LENGTH "${line}" length)
  if(length GREATER 79)
    problem("${MANUAL} line ${line_number} has ${length} characters (at most 79)")
  endif()
endwhile()

string(REGEX MATCHALL "\n  /[a-zA-Z?]( [^\n]*)?\n" manual_items "\n${manual}")
# MATCHALL does not find headings on consecutive lines twice; headings never
# are, since a description follows each.
set(manual_switches "")
foreach(item IN LISTS manual_items)
  string(REGEX REPLACE "^\n  (/.).*$" "\\1" switch "${item}")
  list(APPEND manual_switches "${switch}")
endforeach()

string(FIND "${manual}" "${usage}" at)
if(at EQUAL -1)
  problem("${MANUAL} does not show the usage lines as bracklen /h prints them:\n${usage}")
endif()

string(REGEX MATCHALL "\n  Error #[0-9]+:" manual_error_items "\n${manual}")
set(manual_errors "")
foreach(item IN LISTS manual_error_items)
  string(REGEX REPLACE "^\n  Error #([0-9]+):$" "\\1" number "${item}")
  list(APPEND manual_errors "${number}")
endforeach()

# The program's own error lines, for the errors that need no files.
string(RANDOM LENGTH 8 token)
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/check-docs-${token}")
file(MAKE_DIRECTORY "${scratch}")
foreach(arguments "/l" "/x" "/l missing.bak" "/l missing" "/l t a b c d e f g h i j k l m n o p q")
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  set(command "${TOOL}" ${arguments})
  if(EMULATOR)
    set(command "${EMULATOR}" ${command})
  endif()
  execute_process(COMMAND ${command} WORKING_DIRECTORY "${scratch}" OUTPUT_VARIABLE printed)
  string(REPLACE "\r" "" printed "${printed}")
  string(REGEX MATCH "Error #[0-9]+: [^\n]*" printed_error "${printed}")
  if(printed_error STREQUAL "")
    problem("bracklen ${arguments} printed no error:\n${printed}")
    continue()
  endif()
  # The manual shows '<file>' or '<switch>' where the program names the path.
  string(REGEX REPLACE "'[^'\n]*'" "''" printed_error "${printed_error}")
  string(REGEX REPLACE "'[^'\n]*'" "''" manual_quoted "${manual}")
  string(FIND "${manual_quoted}" "\n  ${printed_error}\n" at)
  if(at EQUAL -1)
    problem("the manual does not describe the error as bracklen ${arguments} prints it: ${printed_error}")
  endif()
endforeach()
file(REMOVE_RECURSE "${scratch}")

# ---- the manual page ---------------------------------------------------------
file(READ "${MAN_PAGE}" man)
if(MUTATE STREQUAL "man-drop-switch")
  string(REGEX REPLACE "\n\\.TP\n\\.BI /o [^\n]*\n" "\n" man "${man}")
endif()
string(REGEX MATCHALL "\n\\.TP\n\\.BI? \"?/[a-zA-Z?]" man_items "${man}")
set(man_switches "")
foreach(item IN LISTS man_items)
  string(REGEX REPLACE "^.*(/.)$" "\\1" switch "${item}")
  list(APPEND man_switches "${switch}")
endforeach()
string(FIND "${man}" "\n.SH DIAGNOSTICS\n" diagnostics_at)
set(man_errors "")
if(diagnostics_at EQUAL -1)
  problem("${MAN_PAGE} has no DIAGNOSTICS section")
else()
  string(SUBSTRING "${man}" ${diagnostics_at} -1 diagnostics)
  string(REGEX REPLACE "^\n\\.SH DIAGNOSTICS\n" "" diagnostics "${diagnostics}")
  string(REGEX REPLACE "\n\\.SH .*$" "" diagnostics "${diagnostics}")
  string(REGEX MATCHALL "\\.TP\n\\.B [0-9]+\n" man_error_items "${diagnostics}")
  foreach(item IN LISTS man_error_items)
    string(REGEX REPLACE "^\\.TP\n\\.B ([0-9]+)\n$" "\\1" number "${item}")
    list(APPEND man_errors "${number}")
  endforeach()
endif()

# ---- comparisons -------------------------------------------------------------
function(compare_sets what left_name left right_name right)
  list(SORT left)
  list(SORT right)
  list(REMOVE_DUPLICATES left)
  list(REMOVE_DUPLICATES right)
  if(NOT left STREQUAL right)
    string(REPLACE ";" " " l "${left}")
    string(REPLACE ";" " " r "${right}")
    set(problems "${problems}  - ${what} differ: ${left_name} has [${l}], ${right_name} has [${r}]\n"
        PARENT_SCOPE)
  endif()
endfunction()

compare_sets("switches" "bracklen /h" "${help_switches}" "BRACKLEN.TXT" "${manual_switches}")
compare_sets("switches" "bracklen /h" "${help_switches}" "bracklen.1" "${man_switches}")
if(NOT manual_errors)
  problem("${MANUAL} describes no numbered error")
endif()
compare_sets("numbered errors" "BRACKLEN.TXT" "${manual_errors}" "bracklen.1" "${man_errors}")

# The spellings the help screen leaves out.
foreach(synonym "/b" "/?")
  string(REPLACE "?" "\\?" pattern "${synonym}")
  if(NOT manual MATCHES "[ (]${pattern}[ ,.)]")
    problem("BRACKLEN.TXT does not mention ${synonym}")
  endif()
  if(NOT man MATCHES "\n\\.BR? ${pattern}(\\\\&)?\n")
    problem("bracklen.1 does not mention ${synonym}")
  endif()
endforeach()

if(GROFF)
  execute_process(COMMAND "${GROFF}" -man -ww -z "${MAN_PAGE}"
                  OUTPUT_VARIABLE groff_out ERROR_VARIABLE groff_err RESULT_VARIABLE groff_status)
  if(NOT groff_status EQUAL 0 OR NOT groff_err STREQUAL "")
    problem("${MAN_PAGE} does not format cleanly (groff status ${groff_status}):\n${groff_err}")
  endif()
endif()

if(problems)
  message(FATAL_ERROR "check_docs: the documentation does not agree with the program:\n${problems}")
endif()
list(LENGTH help_switches n_switches)
list(LENGTH manual_errors n_errors)
message(STATUS "check_docs: ${n_switches} switches and ${n_errors} errors agree")
