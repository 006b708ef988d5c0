# Run at build time: writes the AppStream metainfo METAINFO_OUT from METAINFO_IN with
# @VANTIRO_RELEASES@ set to a <release> for each entry of the Debian changelog CHANGELOG,
# newest first as there: its version, its day and its items.
file(STRINGS "${CHANGELOG}" lines)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(releases "")
set(items "")
set(item "")

# Ends the item being read: it goes into items as a list item, its text escaped for XML.
macro(end_item)
  if(NOT item STREQUAL "")
    string(REPLACE "&" "&amp;" item "${item}")
    string(REPLACE "<" "&lt;" item "${item}")
    string(REPLACE ">" "&gt;" item "${item}")
    string(APPEND items "          <li>${item}</li>\n")
    set(item "")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\)")
    set(version "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  \\* (.*)$")
    end_item()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    +(.*)$")
    string(APPEND item " ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    end_item()
    list(FIND months "${CMAKE_MATCH_2}" month)
    math(EXPR month "${month} + 1")
    # Two digits each, as AppStream's dates (ISO 8601) have them.
    string(LENGTH "${month}" length)
    if(length EQUAL 1)
      set(month "0${month}")
    endif()
    set(day "${CMAKE_MATCH_1}")
    string(LENGTH "${day}" length)
    if(length EQUAL 1)
      set(day "0${day}")
    endif()
    string(APPEND releases
      "    <release version=\"${version}\" date=\"${CMAKE_MATCH_3}-${month}-${day}\">\n"
      "      <description>\n        <ul>\n${items}        </ul>\n      </description>\n"
      "    </release>\n")
    set(items "")
  endif()
endforeach()
set(VANTIRO_RELEASES "${releases}")
configure_file("${METAINFO_IN}" "${METAINFO_OUT}" @ONLY)
