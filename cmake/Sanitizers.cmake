# Compiler and linker options for a set of sanitizers, e.g. "address,undefined" or "thread".
# Every report stops the program at once (no recovery), so that a test run cannot pass over one.
# -O1 keeps the instrumented code quick to build and still fast enough to run the tests.
# GCC's maybe-uninitialized analysis misfires on instrumented -O1 code inlined from Qt's and
# libstdc++'s headers (a QString moved through a std::variant), which precompiled headers no longer
# exempt as system headers; the normal build keeps the warning.
function(wirloom_sanitizer_options out sanitizers)
    set(${out} -O1 -fsanitize=${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer
        -Wno-maybe-uninitialized PARENT_SCOPE)
endfunction()

# WIRLOOM_SANITIZE builds every target with those sanitizers, in a build folder of its own (see
# CMakePresets.json): the tests that run threads and parse input then run under them.
set(WIRLOOM_SANITIZE "" CACHE STRING
    "Sanitizers for every target: address,undefined or thread (empty: none)")
if(WIRLOOM_SANITIZE)
    if(NOT WIRLOOM_SANITIZE MATCHES "^(address|undefined|address,undefined|thread)$")
        message(FATAL_ERROR "WIRLOOM_SANITIZE is address, undefined, address,undefined or thread")
    endif()
    wirloom_sanitizer_options(WIRLOOM_SANITIZE_OPTIONS ${WIRLOOM_SANITIZE})
    # Line tables are enough for the reports' stacks and cost far less to build than full
    # debug information.
    add_compile_options(${WIRLOOM_SANITIZE_OPTIONS} -g1)
    add_link_options(-fsanitize=${WIRLOOM_SANITIZE})
endif()
