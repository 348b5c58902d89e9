# The relocatable install tree and its release archive, made by
#   cmake --build build --target install-tree
# build/dist/Wirloom/ holds bin/ (Wirloom, wirloom-mcp), lib/, share/ and the marker file
# wirloom-install.json, which tells the updater that this folder may replace itself; the archive
# build/dist/Wirloom-VERSION-linux-ARCH.zip holds that folder, execute bits kept.
set(WIRLOOM_DIST_DIR ${PROJECT_BINARY_DIR}/dist)
set(WIRLOOM_TREE_ARCHIVE
    ${WIRLOOM_DIST_DIR}/Wirloom-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}.zip)

# Libraries shipped in the tree's lib/ are found from wherever the tree is moved to.
set_target_properties(Wirloom wirloom-mcp PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")

# The marker is made in a folder of its own: the top of the build folder is the parent of
# build/bin/, and a marker there would let a program run from its build folder replace that folder
# with a release. A marker left there by an older configuration goes.
set(WIRLOOM_INSTALL_MARKER ${PROJECT_BINARY_DIR}/install-tree-files/wirloom-install.json)
file(REMOVE ${PROJECT_BINARY_DIR}/wirloom-install.json)
file(CONFIGURE OUTPUT ${WIRLOOM_INSTALL_MARKER} CONTENT
    "{\"name\": \"Wirloom\", \"version\": \"${PROJECT_VERSION}\", \"build\": \"${WIRLOOM_BUILD_NUMBER}\"}\n")

install(TARGETS Wirloom wirloom-mcp RUNTIME DESTINATION bin)
install(DIRECTORY DESTINATION lib)
install(FILES README.md ARCHITECTURE.md DESTINATION share/wirloom)
install(FILES ${WIRLOOM_INSTALL_MARKER} DESTINATION .)

find_program(WIRLOOM_ZIP zip)
add_custom_target(install-tree
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${WIRLOOM_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${WIRLOOM_DIST_DIR}/Wirloom
        --strip
    COMMAND ${CMAKE_COMMAND} -E chdir ${WIRLOOM_DIST_DIR} ${WIRLOOM_ZIP} -qry
        ${WIRLOOM_TREE_ARCHIVE} Wirloom
    DEPENDS Wirloom wirloom-mcp
    COMMENT "Making the install tree and its archive in ${WIRLOOM_DIST_DIR}"
    VERBATIM)
