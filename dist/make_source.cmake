# The source archive OUTPUT of the commit checked out in SOURCE_DIR, every
# path under PREFIX (wordlark-VERSION/).
#
#   cmake -DGIT=git -DSOURCE_DIR=. -DPREFIX=wordlark-0.4/ -DOUTPUT=... -P make_source.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT GIT)
  message(FATAL_ERROR "The source archive is made by git archive, and git is not installed")
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
  OUTPUT_VARIABLE changes RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The source archive is made by git archive: ${SOURCE_DIR} is not a git checkout")
endif()
if(NOT changes STREQUAL "")
  message(WARNING "The source archive holds HEAD; these changes are not committed and are left out:\n${changes}")
endif()
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" archive --format=tar.gz "--prefix=${PREFIX}"
  -o "${OUTPUT}" HEAD RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git archive failed")
endif()
message(STATUS "Wrote ${OUTPUT}")
