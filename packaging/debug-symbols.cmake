# Writes the debugging symbols of the shipped binaries where debuggers look
# for them by build id, for the tamberlyn-dbgsym package:
#   <out>/usr/lib/debug/.build-id/<first two hex digits>/<rest>.debug
#   cmake -DOUT=<folder> -DOBJCOPY=<objcopy> -DREADELF=<readelf> -DBINARIES=<a;b> -P debug-symbols.cmake
# The folder is written anew, so that no earlier build's symbols stay in it.
file(REMOVE_RECURSE ${OUT})
foreach(binary IN LISTS BINARIES)
    execute_process(COMMAND ${READELF} -n ${binary} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
    if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
        message(FATAL_ERROR "${binary} has no build id")
    endif()
    set(folder ${OUT}/usr/lib/debug/.build-id/${CMAKE_MATCH_1})
    file(MAKE_DIRECTORY ${folder})
    execute_process(COMMAND ${OBJCOPY} --only-keep-debug --compress-debug-sections ${binary}
                            ${folder}/${CMAKE_MATCH_2}.debug
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
