# Build settings that are deployment choices rather than code.

# The fixed text that ends the save password (after the first 10 characters of the device
# identifier). Every build that must read the same save files needs the same value.
set(HUEBOUND_SAVE_PASSWORD_SUFFIX "Hb7q" CACHE STRING
  "Four printable ASCII characters that end the save password")
string(LENGTH "${HUEBOUND_SAVE_PASSWORD_SUFFIX}" _suffix_len)
if(NOT _suffix_len EQUAL 4 OR NOT HUEBOUND_SAVE_PASSWORD_SUFFIX MATCHES "^[ -~][ -~][ -~][ -~]$")
  message(FATAL_ERROR "HUEBOUND_SAVE_PASSWORD_SUFFIX must be exactly 4 printable ASCII characters")
endif()
if(HUEBOUND_SAVE_PASSWORD_SUFFIX MATCHES "[\"\\\\]")
  message(FATAL_ERROR "HUEBOUND_SAVE_PASSWORD_SUFFIX may not contain a quote or a backslash")
endif()
