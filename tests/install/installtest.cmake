# Run by install_tests (see CMakeLists.txt); every step that fails ends the test.
function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

set(stage ${WORK_DIR}/stage)
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

step("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage})
file(RENAME ${stage} ${prefix})

# No path of the source, the build or the first prefix may remain in the package.
file(GLOB package_files ${prefix}/${LIBDIR}/cmake/korvane/*.cmake)
if(NOT package_files)
  message(FATAL_ERROR "no package files in ${prefix}/${LIBDIR}/cmake/korvane")
endif()
foreach(file IN LISTS package_files)
  file(READ ${file} text)
  foreach(path ${SOURCE_DIR} ${BUILD_DIR} ${stage})
    string(FIND "${text}" "${path}" at)
    if(at GREATER -1)
      message(FATAL_ERROR "${file} names ${path}")
    endif()
  endforeach()
endforeach()

# Each library carries its SONAME.
file(GLOB libraries ${prefix}/${LIBDIR}/*.so)
foreach(library IN LISTS libraries)
  if(NOT EXISTS ${library}.${SOVERSION})
    message(FATAL_ERROR "${library} has no ${library}.${SOVERSION}")
  endif()
endforeach()

step("the installed korvane-typelib" ${prefix}/${BINDIR}/korvane-typelib)
string(FIND "${step_output}" "library KORVANE" at)
if(at EQUAL -1)
  message(FATAL_ERROR "korvane-typelib printed:\n${step_output}")
endif()

set(host ${WORK_DIR}/host)
step("configuring the host" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/host -B ${host}
  -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=${CXX}
  "-DCMAKE_PREFIX_PATH=${prefix};${PREFIX_PATH}"
  "-DCMAKE_CXX_FLAGS=${HOST_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${HOST_FLAGS}")
file(STRINGS ${host}/CMakeCache.txt found REGEX "^korvane_DIR:")
if(NOT found STREQUAL "korvane_DIR:PATH=${prefix}/${LIBDIR}/cmake/korvane")
  message(FATAL_ERROR "the host found another korvane: ${found}")
endif()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
step("building the host" ${CMAKE_COMMAND} --build ${host} --parallel ${cores})
step("running the host" ${host}/korvane-host)
message(STATUS "${step_output}")
