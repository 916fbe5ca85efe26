# Finishes the page in PAGE (a folder of the build): its service worker, made from
# SOURCE/web/sw.js with this build's version and the digests of the files it keeps, and gzip
# and Brotli copies of the files beside them for hosts that serve those.
#   cmake -DPAGE=dir -DSOURCE=repo [-DGZIP=path] [-DBROTLI=path] -P cmake/PagePack.cmake
# The tests run it too, on a changed copy of a page, to make "the next build".
cmake_minimum_required(VERSION 3.20)
foreach(var PAGE SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PagePack: ${var} not given")
  endif()
endforeach()

# What the worker keeps: the page (index.html, at the folder's own address), the game, and
# what installing asks for.
set(kept index.html huebound.js huebound.wasm huebound.data manifest.webmanifest
    favicon.png icon-192.png icon-512.png icon-maskable-512.png)
set(entries)
set(digests)
foreach(file ${kept})
  if(NOT EXISTS "${PAGE}/${file}")
    message(FATAL_ERROR "PagePack: ${PAGE}/${file} is missing")
  endif()
  file(SHA256 "${PAGE}/${file}" digest)
  string(APPEND digests "${digest}")
  set(url "${file}")
  if(file STREQUAL "index.html")
    set(url "./")
  endif()
  list(APPEND entries "[\"${url}\", \"${digest}\"]")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 PAGE_VERSION)
list(JOIN entries ",\n  " joined)
set(PAGE_FILES "[\n  ${joined},\n]")
configure_file("${SOURCE}/web/sw.js" "${PAGE}/sw.js" @ONLY)
file(WRITE "${PAGE}/version.txt" "${PAGE_VERSION}\n")

# Compressed copies, made anew (a host serves huebound.wasm.br for huebound.wasm to a
# browser that accepts Brotli). -n keeps the copies the same from build to build.
foreach(file index.html huebound.js huebound.wasm huebound.data sw.js manifest.webmanifest)
  if(GZIP)
    execute_process(COMMAND "${GZIP}" -9 -n -k -f "${PAGE}/${file}" RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "PagePack: gzip ${file}: ${rc}")
    endif()
  endif()
  if(BROTLI)
    execute_process(COMMAND "${BROTLI}" -f -k -q 11 "${PAGE}/${file}" RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "PagePack: brotli ${file}: ${rc}")
    endif()
  endif()
endforeach()
