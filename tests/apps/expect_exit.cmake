# Runs one program with ARGS (separated by |) and checks its exit status and what it
# prints: STATUS exactly, REGEX somewhere in standard output and error together, and for
# a usage error (status 2) an error of ERROR_LINES lines (default 1; "any" for a help
# text) and nothing on standard output.
string(REPLACE "|" ";" args "${ARGS}")
set(input_args)
if(DEFINED INPUT)
  set(input_args INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${PROGRAM} ${args} ${input_args} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 60)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: exit status ${status}, expected ${STATUS}\n${out}${err}")
endif()
if(DEFINED REGEX AND NOT "${out}${err}" MATCHES "${REGEX}")
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: output does not match ${REGEX}\n${out}${err}")
endif()
if(STATUS EQUAL 2)
  if(NOT DEFINED ERROR_LINES)
    set(ERROR_LINES 1)
  endif()
  string(REGEX MATCHALL "\n" newlines "${err}")
  list(LENGTH newlines lines)
  if((NOT ERROR_LINES STREQUAL "any" AND NOT lines EQUAL ERROR_LINES) OR NOT out STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ${ARGS}: expected ${ERROR_LINES} error line(s) and no output, got\n${out}${err}")
  endif()
endif()
