# Run by ctest before the tests (a test include file): registers one ctest test
# per test suite of a test executable, named after the suite and run as
# `<executable> --gtest_filter=<suite>.*`. A process per suite rather than per
# test case: starting a test process (libraries, fonts, the application object)
# costs more than most of the cases it would run. A suite named in
# KORVANE_SUITES_BY_CASE is the exception: its cases each take long (a walk
# over every page), so each is its own test, `<suite>.<case>`, and a parallel
# run spreads them over the cores.
#
# Expects KORVANE_TEST_EXECUTABLE, KORVANE_CMAKE_COMMAND and
# KORVANE_SUITES_BY_CASE. The list of cases, one `<suite>.<case>` a line, is
# kept beside the executable and read again only when the executable is newer.

set(suites_file "${KORVANE_TEST_EXECUTABLE}.cases")
if(NOT EXISTS "${suites_file}" OR "${KORVANE_TEST_EXECUTABLE}" IS_NEWER_THAN "${suites_file}")
    set(ENV{QT_QPA_PLATFORM} offscreen)
    execute_process(
        COMMAND "${KORVANE_TEST_EXECUTABLE}" --gtest_list_tests
        OUTPUT_VARIABLE listed
        ERROR_VARIABLE listing_errors
        RESULT_VARIABLE listing_result
        TIMEOUT 60)
    if(NOT listing_result EQUAL 0)
        # One test that fails and says why, instead of silently running none.
        get_filename_component(executable_name "${KORVANE_TEST_EXECUTABLE}" NAME)
        add_test("${executable_name}_NOT_LISTED" "${KORVANE_CMAKE_COMMAND}" -E echo
                 "listing the tests of ${KORVANE_TEST_EXECUTABLE} failed (${listing_result}): ${listing_errors}")
        set_tests_properties("${executable_name}_NOT_LISTED" PROPERTIES WILL_FAIL ON)
        return()
    endif()
    # Suite lines start in the first column and end with a dot (a typed
    # suite adds a comment); test case lines are indented (a parameterized
    # case adds a comment).
    string(REPLACE ";" "\\;" listed "${listed}")
    # A bracket in a case's parameter text (a query such as "[a") would make
    # the list below keep the semicolons up to the next bracket, so suites
    # after it would go missing; suite names hold none.
    string(REPLACE "[" "(" listed "${listed}")
    string(REPLACE "]" ")" listed "${listed}")
    string(REPLACE "\n" ";" lines "${listed}")
    set(cases "")
    set(suite "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
            set(suite "${CMAKE_MATCH_1}")
        elseif(suite AND line MATCHES "^  ([^ ]+)")
            list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(JOIN cases "\n" cases_text)
    file(WRITE "${suites_file}" "${cases_text}\n")
endif()

# One test per suite, or per case for the suites named to be split. (ctest
# reads this with its old policies: list(FIND) rather than IN_LIST.)
file(STRINGS "${suites_file}" cases)
set(tests "")
foreach(case IN LISTS cases)
    string(REGEX REPLACE "\\.[^.]*$" "" suite "${case}")
    list(FIND KORVANE_SUITES_BY_CASE "${suite}" split)
    list(FIND tests "${suite}" listed)
    if(split GREATER -1)
        list(APPEND tests "${case}")
    elseif(listed EQUAL -1)
        list(APPEND tests "${suite}")
    endif()
endforeach()
foreach(test IN LISTS tests)
    if(test MATCHES "\\.")
        add_test("${test}" "${KORVANE_TEST_EXECUTABLE}" "--gtest_filter=${test}")
    else()
        add_test("${test}" "${KORVANE_TEST_EXECUTABLE}" "--gtest_filter=${test}.*")
    endif()
    # A test that hangs fails after ten minutes instead of holding CI.
    set_tests_properties("${test}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endforeach()
