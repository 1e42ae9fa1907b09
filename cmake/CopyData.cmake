# Prepares the data folder next to the executable: the files shipped in data/ are brought up to
# date, and the country file of the system's hamradio-files package is placed as cty_wt.dat when
# the folder has none (a newer one that the operator dropped there is kept).
# The call list (MASTER.SCP) of hamradio-files is placed the same way.
# Variables: SOURCE_DIR, DEST_DIR, COUNTRY_FILE, CALL_LIST.
file(MAKE_DIRECTORY "${DEST_DIR}")
file(GLOB shipped "${SOURCE_DIR}/*.xml" "${SOURCE_DIR}/*.dat")
foreach(source IN LISTS shipped)
  get_filename_component(name "${source}" NAME)
  file(COPY_FILE "${source}" "${DEST_DIR}/${name}" ONLY_IF_DIFFERENT)
endforeach()
if(NOT EXISTS "${DEST_DIR}/cty_wt.dat" AND EXISTS "${COUNTRY_FILE}")
  file(COPY_FILE "${COUNTRY_FILE}" "${DEST_DIR}/cty_wt.dat")
endif()
if(NOT EXISTS "${DEST_DIR}/MASTER.SCP" AND EXISTS "${CALL_LIST}")
  file(COPY_FILE "${CALL_LIST}" "${DEST_DIR}/MASTER.SCP")
endif()
