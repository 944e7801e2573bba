# Writes the scheduled task's definition in the form Task Scheduler itself writes: UTF-16 LE with a
# byte-order mark, declared as UTF-16, with CR LF line ends. schtasks /Create /XML on Windows rejects
# the UTF-8 form the repository keeps for readable diffs ("unable to switch the encoding").
#   cmake -DSOURCE=<UTF-8 task file> -DOUTPUT=<file> -P TaskDefinitionUtf16.cmake
# Needs iconv (part of the C library's tools).
foreach(variable SOURCE OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "Give -D${variable}=<file>")
  endif()
endforeach()
find_program(ORVANE_ICONV iconv REQUIRED)

set(from "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
set(to "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n")
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(LENGTH "${from}" length)
string(SUBSTRING "${text}" 0 ${length} declaration)
if(NOT declaration STREQUAL from)
  message(FATAL_ERROR "${SOURCE} does not begin with the line ${from}")
endif()
string(SUBSTRING "${text}" ${length} -1 text)
string(REPLACE "\n" "\r\n" text "${to}${text}")

# U+FEFF in UTF-8, which iconv turns into the byte-order mark FF FE.
string(ASCII 239 187 191 byteOrderMark)
file(WRITE "${OUTPUT}.utf8" "${byteOrderMark}${text}")
execute_process(COMMAND "${ORVANE_ICONV}" -f UTF-8 -t UTF-16LE
  INPUT_FILE "${OUTPUT}.utf8" OUTPUT_FILE "${OUTPUT}.part" RESULT_VARIABLE status)
file(REMOVE "${OUTPUT}.utf8")
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "iconv could not convert ${SOURCE}: ${status}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
