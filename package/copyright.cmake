# cmake -DHEADER=<file> -DFONTS=<folder> -DOUTPUT=<file> -P copyright.cmake: writes the package's
# copyright file, the header followed by each font package's copyright file from the folder.
file(READ ${HEADER} text)
file(GLOB licences ${FONTS}/LICENSE-*.txt)
list(SORT licences)
foreach(licence ${licences})
    get_filename_component(name ${licence} NAME_WE)
    string(REGEX REPLACE "^LICENSE-" "" package ${name})
    file(READ ${licence} body)
    string(APPEND text "\n----------------------------------------------------------------------\n"
                       "The Debian package ${package}:\n\n${body}")
endforeach()
file(WRITE ${OUTPUT} "${text}")
