# Makes the 32-bit import library of a DLL whose .def file names its exports without the
# stdcall decoration: each export that the objects define as _Name@N is listed as Name@N,
# and dlltool --kill-at maps that decorated symbol, which a caller compiling against the
# public headers asks for, onto the DLL's plain export name.
#   cmake -DNM=... -DDLLTOOL=... -DDEF=exports.def -DOBJECTS=objects.txt -DDLL=name.dll
#         -DWORK=folder -DOUT=libname.dll.a -P stdcall_import_library.cmake
file(STRINGS "${OBJECTS}" objects)
list(FILTER objects INCLUDE REGEX "\\.obj$")
execute_process(COMMAND "${NM}" -g --defined-only ${objects} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not list the symbols of the objects")
endif()
file(STRINGS "${DEF}" lines)
set(decorated "LIBRARY ${DLL}\nEXPORTS\n")
set(in_exports FALSE)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "EXPORTS")
    set(in_exports TRUE)
  elseif(in_exports AND line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)(.*)$")
    set(name "${CMAKE_MATCH_1}")
    set(rest "${CMAKE_MATCH_2}")
    if(symbols MATCHES " _${name}(@[0-9]+)\n")
      string(APPEND decorated "  ${name}${CMAKE_MATCH_1}${rest}\n")
    else()
      string(APPEND decorated "  ${name}${rest}\n")
    endif()
  endif()
endforeach()
file(WRITE "${WORK}/decorated.def" "${decorated}")
execute_process(COMMAND "${DLLTOOL}" --kill-at -d "${WORK}/decorated.def" -D "${DLL}" -l "${OUT}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${DLLTOOL} could not make ${OUT}")
endif()
