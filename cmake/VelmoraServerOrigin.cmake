# Checks the build-time server origin. The program sends the bearer token and the session cookie
# to this origin with every request, so it must be HTTPS; plain http is accepted only for a
# loopback host (the dev server on this computer), where nothing crosses a network.
#
# velmora_check_server_origin(<origin>) stops the configure step with a clear message when the
# origin is not "https://host[:port]" or "http://<loopback host>[:port]".
function(velmora_check_server_origin origin)
  set(hint "VELMORA_SERVER_ORIGIN must be scheme://host[:port] with nothing after it")
  if(NOT origin MATCHES "^([A-Za-z][A-Za-z0-9+.-]*)://([^/?#@]+)$")
    message(FATAL_ERROR "${hint}; got '${origin}'")
  endif()
  string(TOLOWER "${CMAKE_MATCH_1}" scheme)
  string(TOLOWER "${CMAKE_MATCH_2}" authority)

  # Host without the port; an IPv6 literal keeps its brackets.
  if(authority MATCHES "^(\\[[0-9a-f:.]+\\])(:[0-9]+)?$")
    set(host "${CMAKE_MATCH_1}")
  elseif(authority MATCHES "^([a-z0-9.-]+)(:[0-9]+)?$")
    set(host "${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "${hint}; '${authority}' is not a host with an optional port")
  endif()
  if(host STREQUAL "")
    message(FATAL_ERROR "${hint}; the host is missing in '${origin}'")
  endif()

  if(scheme STREQUAL "https")
    return()
  endif()
  if(NOT scheme STREQUAL "http")
    message(FATAL_ERROR "VELMORA_SERVER_ORIGIN must use https; got '${origin}'")
  endif()
  if(host STREQUAL "localhost" OR host STREQUAL "[::1]"
     OR host MATCHES "^127\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    return()
  endif()
  message(FATAL_ERROR
    "VELMORA_SERVER_ORIGIN '${origin}' is plain http to a host that is not this computer: the session "
    "token and cookie would cross the network unencrypted. Use an https:// origin (plain http is "
    "allowed only for loopback hosts such as http://127.0.0.1:8787).")
endfunction()
