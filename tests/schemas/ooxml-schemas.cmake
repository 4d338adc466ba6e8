# The ECMA-376 schemas that tst_schema checks the templates against. They are
# unpacked at build time from the shared folder beside the project and never
# committed; the .xsd files beside this one add a schema that takes in every
# part's namespace and stand-ins for the schemas that the package schemas
# import from the network. Sets TAMBERLYN_SCHEMA_DIR and TAMBERLYN_XMLLINT and
# the target tamberlyn_ooxml_schemas.
set(TAMBERLYN_OOXML_SCHEMAS ${PROJECT_SOURCE_DIR}/../shared/ooxml-schemas CACHE PATH
    "Folder with the ECMA-376 schema zips and the markup-compatibility schema")
set(TAMBERLYN_SCHEMA_DIR ${CMAKE_CURRENT_BINARY_DIR}/ooxml-schemas)
set(schema_sources
    ${TAMBERLYN_OOXML_SCHEMAS}/OfficeOpenXML-XMLSchema-Transitional.zip
    ${TAMBERLYN_OOXML_SCHEMAS}/OpenPackagingConventions-XMLSchema.zip
    ${TAMBERLYN_OOXML_SCHEMAS}/markup-compatibility.xsd)
file(GLOB our_schemas ${CMAKE_CURRENT_LIST_DIR}/*.xsd)
find_program(TAMBERLYN_XMLLINT xmllint)
if(EXISTS ${TAMBERLYN_OOXML_SCHEMAS}/OfficeOpenXML-XMLSchema-Transitional.zip)
    add_custom_command(OUTPUT ${TAMBERLYN_SCHEMA_DIR}/unpacked.stamp
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${TAMBERLYN_SCHEMA_DIR}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TAMBERLYN_SCHEMA_DIR}/transitional ${TAMBERLYN_SCHEMA_DIR}/opc
        COMMAND ${CMAKE_COMMAND} -E chdir ${TAMBERLYN_SCHEMA_DIR}/transitional ${CMAKE_COMMAND} -E tar xf ${TAMBERLYN_OOXML_SCHEMAS}/OfficeOpenXML-XMLSchema-Transitional.zip
        COMMAND ${CMAKE_COMMAND} -E chdir ${TAMBERLYN_SCHEMA_DIR}/opc ${CMAKE_COMMAND} -E tar xf ${TAMBERLYN_OOXML_SCHEMAS}/OpenPackagingConventions-XMLSchema.zip
        COMMAND ${CMAKE_COMMAND} -E copy ${TAMBERLYN_OOXML_SCHEMAS}/markup-compatibility.xsd ${our_schemas} ${TAMBERLYN_SCHEMA_DIR}
        COMMAND ${CMAKE_COMMAND} -E touch ${TAMBERLYN_SCHEMA_DIR}/unpacked.stamp
        DEPENDS ${schema_sources} ${our_schemas}
        COMMENT "Unpacking the ECMA-376 schemas"
        VERBATIM)
    add_custom_target(tamberlyn_ooxml_schemas DEPENDS ${TAMBERLYN_SCHEMA_DIR}/unpacked.stamp)
else()
    message(WARNING "No ECMA-376 schemas in ${TAMBERLYN_OOXML_SCHEMAS}: tst_schema will fail")
    add_custom_target(tamberlyn_ooxml_schemas)
endif()
