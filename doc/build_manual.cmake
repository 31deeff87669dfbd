# Typesets the manual with the four commands an author runs, from a copy of
# the package's files, so that a file missing from the list that is
# installed fails here first.
#
#   cmake -DWORDLARK=... -DPDFLATEX=... -DMAKEINDEX=... -DSOURCE_DIR=doc
#         -DWORK_DIR=... -DTEX_FILES=a;b;... -DOUTPUT=wordlark.pdf -P build_manual.cmake
#
# Every step's output goes to a file in WORK_DIR; a failing step shows its
# end. The manual must come out without a warning of the package or LaTeX's
# request for another run: the last runs are repeated until it does.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/package")
file(COPY ${TEX_FILES} DESTINATION "${WORK_DIR}/package")
set(ENV{TEXINPUTS} ".:${WORK_DIR}/package:${SOURCE_DIR}:")
set(ENV{INDEXSTYLE} "${WORK_DIR}/package:")

# step NAME COMMAND...: runs a command in WORK_DIR with its output in NAME.out.
function(step name)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}"
    OUTPUT_FILE "${WORK_DIR}/${name}.out" ERROR_FILE "${WORK_DIR}/${name}.out"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(STRINGS "${WORK_DIR}/${name}.out" lines)
    list(LENGTH lines count)
    math(EXPR first "${count} - 30")
    if(first LESS 0)
      set(first 0)
    endif()
    list(SUBLIST lines ${first} 30 tail)
    list(JOIN tail "\n" tail)
    message(FATAL_ERROR "${tail}\nThe manual: '${ARGN}' failed (${status}); see ${WORK_DIR}/${name}.out")
  endif()
endfunction()

set(latex "${PDFLATEX}" -interaction=nonstopmode -halt-on-error wordlark)
step(latex-1 ${latex})
step(wordlark "${WORDLARK}" wordlark "${SOURCE_DIR}/wordlark.gdf")
step(makeindex "${MAKEINDEX}" -s wordlark.ist -t wordlark.wli -o wordlark.wld wordlark.wls)
file(READ "${WORK_DIR}/wordlark.wli" transcript)
if(NOT transcript MATCHES " 0 rejected\\)")
  message(FATAL_ERROR "The manual: makeindex rejected entries of its database:\n${transcript}")
endif()
file(READ "${WORK_DIR}/wordlark.out" trace)
if(trace MATCHES "unresolved labels")
  message(FATAL_ERROR "The manual references terms that doc/wordlark.gdf lacks:\n${trace}")
endif()

foreach(run 2 3 4 5)
  step(latex-${run} ${latex})
  file(READ "${WORK_DIR}/wordlark.log" log)
  if(NOT log MATCHES "Package wordlark Warning|Rerun to get|Rerun LaTeX|There were undefined references")
    file(COPY_FILE "${WORK_DIR}/wordlark.pdf" "${OUTPUT}")
    return()
  endif()
endforeach()
string(REGEX MATCHALL "(Package wordlark Warning|LaTeX Warning)[^\n]*\n[^\n]*" warnings "${log}")
list(JOIN warnings "\n" warnings)
message(FATAL_ERROR "The manual still has warnings after five LaTeX runs:\n${warnings}")
