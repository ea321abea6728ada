# Install rules: the shared libraries, their public headers under include/korvane/ (so a
# host writes the same includes as the code here, "toolbar/ctlzevratoolbara.h"), the
# tools, and the relocatable package that hosts load with find_package(korvane).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KORVANE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/korvane)
set(KORVANE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/korvane)

# korvane_install(TARGET HEADERS folder/header.h ...): installs the shared library TARGET
# as korvane::<TARGET without "korvane_">, with a SONAME from the project version, and the
# listed public headers (paths from the source root) under include/korvane/<folder>/.
# A header not listed stays private; no listed header may include one.
function(korvane_install target)
  cmake_parse_arguments(KI "" "" "HEADERS" ${ARGN})
  string(REGEX REPLACE "^korvane_" "" name ${target})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    EXPORT_NAME ${name}
    # The libraries find each other wherever the prefix is moved.
    INSTALL_RPATH "$ORIGIN")
  # The headers use C++20, so a host compiles them as C++20 too.
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${KORVANE_INSTALL_INCLUDEDIR}>)
  install(TARGETS ${target} EXPORT korvaneTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(header IN LISTS KI_HEADERS)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "korvane_install(${target}): no header ${header}")
    endif()
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${KORVANE_INSTALL_INCLUDEDIR}/${folder})
  endforeach()
endfunction()

# korvane_install_tool(TARGET): installs an executable into bin/, finding the libraries
# relative to itself.
function(korvane_install_tool target)
  file(RELATIVE_PATH libdir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${libdir}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# The package: korvaneConfig.cmake, its version file and the exported targets, all
# relative to the prefix.
function(korvane_install_package)
  install(EXPORT korvaneTargets NAMESPACE korvane:: DESTINATION ${KORVANE_INSTALL_CMAKEDIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/korvaneConfig.cmake.in
    ${PROJECT_BINARY_DIR}/korvaneConfig.cmake
    INSTALL_DESTINATION ${KORVANE_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/korvaneConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/korvaneConfig.cmake ${PROJECT_BINARY_DIR}/korvaneConfigVersion.cmake
    DESTINATION ${KORVANE_INSTALL_CMAKEDIR})
endfunction()
