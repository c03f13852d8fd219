# Read by ctest for one test program (program, suites_file): lists the program's tests again
# after each build of it and adds one test a suite, which runs the suite's tests in one process
# of the program. The tests of a suite keep their own fixtures; a suite's output names each test
# and the one that failed.

if(NOT EXISTS "${program}")
  get_filename_component(name "${program}" NAME)
  add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${suites_file}" OR "${program}" IS_NEWER_THAN "${suites_file}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${program}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program} --gtest_list_tests failed (${result}):\n${listing}${errors}")
  endif()
  # A suite's line stands at the start of its line and ends in "."; its tests follow indented.
  # Brackets and semicolons (in printed parameter values) would break the line list below.
  string(REGEX REPLACE "[][;]" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  get_filename_component(folder "${program}" DIRECTORY)
  set(script "")
  set(suite "")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      set(count_${suite} 0)
      list(APPEND suites "${suite}")
    elseif(line MATCHES "^  [^ ]" AND suite)
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endforeach()
  foreach(suite IN LISTS suites)
    string(APPEND script
      "add_test([==[${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${folder}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen COST ${count_${suite}})\n")
  endforeach()
  file(WRITE "${suites_file}" "${script}")
endif()
include("${suites_file}")
