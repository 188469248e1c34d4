# cmake -DDIR=resources/remote -DOUTPUT=file.cpp -DFILES="a.html;b.js" -P EmbedRemotePage.cmake
# Writes a C++ source with the bytes of each file of the phone page and the table that
# RemotePage.cpp serves them from, so the page needs nothing on disk at run time.
set(arrays "")
set(rows "")
set(index 0)
foreach(name ${FILES})
  file(READ "${DIR}/${name}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  if(size EQUAL 0)
    message(FATAL_ERROR "EmbedRemotePage: ${name} is empty")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char kFile${index}[] = {\n    ${bytes}\n};\n")
  string(APPEND rows "    {\"/${name}\", std::string_view(reinterpret_cast<const char*>(kFile${index}), ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from resources/remote by EmbedRemotePage.cmake; do not edit.\n"
  "#include <string_view>\n#include <utility>\n#include <vector>\n\n"
  "namespace {\n${arrays}} // namespace\n\n"
  "std::vector<std::pair<std::string_view, std::string_view>> RemotePageBytes()\n{\n"
  "    return {\n${rows}    };\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
