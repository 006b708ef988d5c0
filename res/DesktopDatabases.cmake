# Run at install time, after the entries and the MIME type are installed: updates the MIME
# database and the table of entries by MIME type under the prefix's DATADIR, as a desktop
# reads them. Left to the packaging when installing into a staging folder (DESTDIR).
if("$ENV{DESTDIR}" STREQUAL "")
  set(data "${CMAKE_INSTALL_PREFIX}/${DATADIR}")
  find_program(update_mime update-mime-database)
  find_program(update_desktop update-desktop-database)
  if(update_mime)
    execute_process(COMMAND "${update_mime}" "${data}/mime")
  endif()
  if(update_desktop)
    execute_process(COMMAND "${update_desktop}" "${data}/applications")
  endif()
endif()
