# Run at install time: writes the entry ENTRY_OUT from ENTRY_IN with @VANTIRO_EXEC@ set to
# the full path at which PROGRAM is installed, quoted as a command line wants it, and
# @VANTIRO_PATH@ to that path as it is, so that the entry starts it also when the prefix's
# bin/ is not on PATH (as ~/.local/bin is not until it exists at login).
set(VANTIRO_PATH "${CMAKE_INSTALL_PREFIX}/${BINDIR}/${PROGRAM}")
set(exec "${VANTIRO_PATH}")
string(REPLACE "%" "%%" exec "${exec}")
# A path with a reserved character is quoted, with the characters that quoting keeps
# special escaped, and each backslash then escaped again as the entry's strings want it.
if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
set(VANTIRO_EXEC "${exec}")
configure_file("${ENTRY_IN}" "${ENTRY_OUT}" @ONLY)
