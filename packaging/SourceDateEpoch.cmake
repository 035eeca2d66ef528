# The one time the release packages carry (SOURCE_DATE_EPOCH): the environment's
# SOURCE_DATE_EPOCH when set, else the time of the source tree's last commit, else (outside a
# git tree, such as an unpacked source archive) a fixed time, 1980-01-01 00:00:00 UTC.
#
#   cmake -D SOURCE=DIR -D OUTPUT=FILE -P SourceDateEpoch.cmake
#
# FILE is rewritten only when the time changes, so the packages are rebuilt exactly then.
set(fallback 315532800)
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(from "the environment")
else()
    set(epoch "")
    find_program(GIT git)
    if(GIT)
        # The tree may belong to another user than the one who builds it.
        execute_process(COMMAND ${GIT} -c safe.directory=${SOURCE} -C ${SOURCE} log -1 --format=%ct
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            set(epoch "")
        endif()
    endif()
    set(from "the last commit")
    if(epoch STREQUAL "")
        set(epoch ${fallback})
        set(from "the fixed time outside a git tree")
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$" OR epoch LESS 315532800)
    message(FATAL_ERROR "SOURCE_DATE_EPOCH from ${from} is not a time from 1980 on: ${epoch}")
endif()
file(WRITE ${OUTPUT}.new "${epoch}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
