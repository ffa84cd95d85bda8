# CPack runs this after installing into its staging folder and before making
# the Windows zip: the programs and the manual move out of bin/ into the
# package's top folder, where a player copies them into the game's folder.
set(staging "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${staging}/bin")
  message(FATAL_ERROR "FlattenZip: no bin/ folder in ${staging}")
endif()
file(GLOB files LIST_DIRECTORIES false "${staging}/bin/*")
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  file(RENAME "${file}" "${staging}/${name}")
endforeach()
file(REMOVE_RECURSE "${staging}/bin")
