# Runs at install time (cmake --install, cpack): writes the installation data once
# into the build folder, then installs it. The data are made again only when the
# tools that make them have changed. ZELTA_PHOTO_WIDTH in the environment makes
# smaller photographs (the tests' installs), kept apart from the full-size ones.
set(width_args "")
if(DEFINED ENV{ZELTA_PHOTO_WIDTH})
  set(width_args --width "$ENV{ZELTA_PHOTO_WIDTH}")
  string(APPEND ZELTA_CACHE "-$ENV{ZELTA_PHOTO_WIDTH}")
endif()
file(LOCK "${ZELTA_CACHE}.lock" GUARD PROCESS TIMEOUT 600)
set(stamp "${ZELTA_CACHE}/complete")
if(NOT EXISTS "${stamp}" OR "${ZELTA_MKDATA}" IS_NEWER_THAN "${stamp}" OR "${ZELTA_INSTALL_DATA}" IS_NEWER_THAN "${stamp}")
  message(STATUS "Writing the installation data (photographs, settings, help, icons) into ${ZELTA_CACHE}")
  file(REMOVE_RECURSE "${ZELTA_CACHE}/data" "${ZELTA_CACHE}/icons")
  execute_process(COMMAND "${ZELTA_MKDATA}" --out "${ZELTA_CACHE}/data" ${width_args} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mkdata failed (${rc})")
  endif()
  foreach(step --sheet:data --icons:icons)
    string(REPLACE ":" ";" step "${step}")
    list(GET step 0 flag)
    list(GET step 1 dir)
    execute_process(COMMAND "${ZELTA_INSTALL_DATA}" ${flag} "${ZELTA_CACHE}/${dir}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "zelta-install-data ${flag} failed (${rc})")
    endif()
  endforeach()
  file(TOUCH "${stamp}")
endif()
file(LOCK "${ZELTA_CACHE}.lock" RELEASE)

# Read by every user, written by none.
file(GLOB data_files "${ZELTA_CACHE}/data/*")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${ZELTA_DATA_DEST}" TYPE FILE
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES ${data_files})
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${ZELTA_ICON_DEST}" TYPE DIRECTORY
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES "${ZELTA_CACHE}/icons/")
