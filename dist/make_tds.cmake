# Lays the LaTeX side out as a TeX Directory Structure tree in TREE and packs
# it into the zip file OUTPUT, with the tree's top-level folders at its root.
#
#   cmake -DTREE=dir -DOUTPUT=wordlark.tds.zip -DTEX_FILES=a;b -DINDEX_STYLE=f
#         -DDOC_FILES=a;b -DMAN_PAGES=a;b -P make_tds.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${TREE}")
file(REMOVE "${OUTPUT}")
foreach(part TEX_FILES INDEX_STYLE DOC_FILES MAN_PAGES)
  foreach(file IN LISTS ${part})
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "wordlark.tds.zip: ${file} does not exist")
    endif()
  endforeach()
endforeach()
file(COPY ${TEX_FILES} DESTINATION "${TREE}/tex/latex/wordlark")
file(COPY ${INDEX_STYLE} DESTINATION "${TREE}/makeindex/wordlark")
file(COPY ${DOC_FILES} DESTINATION "${TREE}/doc/latex/wordlark")
file(COPY ${MAN_PAGES} DESTINATION "${TREE}/doc/man/man1")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUTPUT}" --format=zip doc makeindex tex
  WORKING_DIRECTORY "${TREE}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wordlark.tds.zip: packing ${TREE} failed")
endif()
