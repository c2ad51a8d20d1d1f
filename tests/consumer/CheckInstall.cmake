# Installs the build tree BUILD_DIR into a scratch prefix under WORK_DIR, then configures,
# builds and runs the consumer project CONSUMER_DIR against that prefix alone. With PYTHON
# (the interpreter) and a relative PYTHON_DIR, the installed Python module is imported from
# the prefix too.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${what}: ok\n${out}")
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run("configure consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS}")
run("build consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/build -j 2)
run("run consumer" ${WORK_DIR}/build/vorlan_consumer)

if(PYTHON AND NOT IS_ABSOLUTE "${PYTHON_DIR}")
  run("import the installed Python module" ${CMAKE_COMMAND} -E env PYTHONPATH=${prefix}/${PYTHON_DIR}
      ${PYTHON} -c "import vorlan; assert vorlan.__file__.startswith('${prefix}'); assert vorlan.standardize_smiles('OCC') == 'CCO'; print(vorlan.__file__)")
endif()
