# The default opening book: built with vantrell-makebook during the normal build
# and written beside build/vantrell, which looks for its book files there when the
# current directory holds none.
#
# Its source is the ECO classification file of Debian's scid-data package when
# that is installed (scripts/setup.sh installs it), else the team's own lines in
# data/book/openings.txt. VANTRELL_BOOK_SOURCE names another file (PGN, ECO or
# move lines) and VANTRELL_BOOK_OPTIONS the tool's options for it.

set(VANTRELL_BOOK_SOURCE "" CACHE FILEPATH
    "Opening lines for the default book (empty: scid-data's ECO file if installed, else data/book/openings.txt)")
set(VANTRELL_BOOK_OPTIONS "" CACHE STRING
    "vantrell-makebook options for VANTRELL_BOOK_SOURCE (empty: the defaults for the chosen source)")

set(vantrell_scid_eco /usr/share/scid/data/scid.eco)
if(VANTRELL_BOOK_SOURCE)
  set(vantrell_book_source ${VANTRELL_BOOK_SOURCE})
  set(vantrell_book_options "")
elseif(EXISTS ${vantrell_scid_eco})
  # Every named position of the classification is a line of its own; only the
  # longest of each branch, and only those of 10 half-moves or more, go in: that
  # keeps the mainstream openings and drops the one-move curiosities.
  set(vantrell_book_source ${vantrell_scid_eco})
  set(vantrell_book_options --leaves --min-plies 10 --skip-illegal)
else()
  set(vantrell_book_source ${PROJECT_SOURCE_DIR}/data/book/openings.txt)
  set(vantrell_book_options --leaves)
endif()
if(VANTRELL_BOOK_OPTIONS)
  separate_arguments(vantrell_book_options UNIX_COMMAND "${VANTRELL_BOOK_OPTIONS}")
endif()
message(STATUS "Default opening book from ${vantrell_book_source}")

set(vantrell_book_files ${PROJECT_BINARY_DIR}/openindx.dat ${PROJECT_BINARY_DIR}/openlib.dat)
add_custom_command(
  OUTPUT ${vantrell_book_files}
  COMMAND vantrell-makebook -o ${PROJECT_BINARY_DIR} ${vantrell_book_options} ${vantrell_book_source}
  DEPENDS vantrell-makebook ${vantrell_book_source}
  COMMENT "Building the default opening book"
  VERBATIM)
add_custom_target(vantrell-book ALL DEPENDS ${vantrell_book_files})
