# Runs the configure-time check of the server origin on a table of origins, each in a cmake
# process of its own (a refused origin stops the process that checks it).
#   cmake -DVELMORA_SOURCE_DIR=<source dir> -P server_origin_check.cmake
if(NOT DEFINED VELMORA_SOURCE_DIR)
  message(FATAL_ERROR "VELMORA_SOURCE_DIR is required")
endif()
set(module "${VELMORA_SOURCE_DIR}/cmake/VelmoraServerOrigin.cmake")

if(DEFINED ORIGIN)
  # One case: the child process.
  include("${module}")
  velmora_check_server_origin("${ORIGIN}")
  return()
endif()

set(accepted
  "https://corvane.example"
  "https://corvane.example:8443"
  "HTTPS://Corvane.Example"
  "http://127.0.0.1:8787"
  "http://127.0.0.2"
  "http://localhost:3000"
  "http://[::1]:8787")
set(refused
  "http://corvane.example"
  "http://corvane.example:8787"
  "http://10.0.0.5:8787"
  "http://127.0.0.1.evil.example"
  "http://localhost.evil.example"
  "ftp://corvane.example"
  "ws://127.0.0.1:8787"
  "https://corvane.example/api"
  "https://user@corvane.example"
  "https://"
  "corvane.example"
  "")

set(failures "")
foreach(origin IN LISTS accepted)
  execute_process(COMMAND ${CMAKE_COMMAND} -DVELMORA_SOURCE_DIR=${VELMORA_SOURCE_DIR} "-DORIGIN=${origin}"
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(APPEND failures "refused '${origin}', which must be accepted: ${err}")
  endif()
endforeach()
foreach(origin IN LISTS refused)
  execute_process(COMMAND ${CMAKE_COMMAND} -DVELMORA_SOURCE_DIR=${VELMORA_SOURCE_DIR} "-DORIGIN=${origin}"
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    list(APPEND failures "accepted '${origin}', which must be refused")
  elseif(NOT err MATCHES "VELMORA_SERVER_ORIGIN")
    list(APPEND failures "refused '${origin}' without naming VELMORA_SERVER_ORIGIN: ${err}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "server origin check: all cases as expected")
