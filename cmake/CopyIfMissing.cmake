# cmake -DSRC=<file> -DDST=<file> -P CopyIfMissing.cmake
# Puts a delivered file beside the program unless the office has one there
# already, which it may have edited.
if(NOT EXISTS "${DST}")
    file(COPY_FILE "${SRC}" "${DST}")
endif()
