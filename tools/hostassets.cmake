# In a cross build the asset generator, a host tool, is not built: the
# templates, previews, icon, cursor and skin are taken from a native build of
# this project (TAMBERLYN_HOST_BUILD_DIR, tools/build-windows.sh passes
# ./build), which draws them with the same bytes on every build. This file
# provides the same target and properties that generator/CMakeLists.txt does.
set(TAMBERLYN_HOST_BUILD_DIR "${PROJECT_SOURCE_DIR}/build" CACHE PATH
    "Native build of this project whose generated assets a cross build copies")
if(NOT EXISTS "${TAMBERLYN_HOST_BUILD_DIR}/templates.dat")
    message(FATAL_ERROR "No generated assets in ${TAMBERLYN_HOST_BUILD_DIR}: build its "
                        "tamberlyn_assets target natively first (tools/build-windows.sh does).")
endif()

set(generated ${CMAKE_BINARY_DIR}/generated)
set(host_generated ${TAMBERLYN_HOST_BUILD_DIR}/generated)
set(relative_files templates.dat HAND-M.CUR x/o.cjs generated/catalog/names.txt)
foreach(n 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18)
    list(APPEND relative_files generated/catalog/${n}.jpg generated/catalog/${n}@2x.jpg)
endforeach()
foreach(size 32 48 128 256)
    list(APPEND relative_files generated/icons/tamberlyn-${size}.png)
endforeach()

set(copied)
set(catalog_files)
set(catalog_2x_files)
set(icon_files)
foreach(file ${relative_files})
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${TAMBERLYN_HOST_BUILD_DIR}/${file} ${CMAKE_BINARY_DIR}/${file}
        DEPENDS ${TAMBERLYN_HOST_BUILD_DIR}/${file}
        VERBATIM)
    list(APPEND copied ${CMAKE_BINARY_DIR}/${file})
    if(file MATCHES "@2x\\.jpg$")
        list(APPEND catalog_2x_files ${CMAKE_BINARY_DIR}/${file})
    elseif(file MATCHES "^generated/catalog/")
        list(APPEND catalog_files ${CMAKE_BINARY_DIR}/${file})
    elseif(file MATCHES "^generated/icons/")
        list(APPEND icon_files ${CMAKE_BINARY_DIR}/${file})
    endif()
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/x ${generated}/catalog ${generated}/icons)
add_custom_target(tamberlyn_assets DEPENDS ${copied})

set_property(GLOBAL PROPERTY TAMBERLYN_GENERATED_DIR ${generated})
set_property(GLOBAL PROPERTY TAMBERLYN_CATALOG_FILES ${catalog_files})
set_property(GLOBAL PROPERTY TAMBERLYN_CATALOG_2X_FILES ${catalog_2x_files})
set_property(GLOBAL PROPERTY TAMBERLYN_ICON_FILES ${icon_files})
