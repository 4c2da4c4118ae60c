# cmake -DOUTPUT=<file.cpp> -DRESOURCES=<type>:<id>:<path>|... -P EmbedResources.cmake
# Writes a C++ source that exports the files' bytes as the module's typed
# resources ("qvResResourceTable"), each under its type name and id.
string(REPLACE "|" ";" RESOURCES "${RESOURCES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(resource IN LISTS RESOURCES)
  string(REPLACE ":" ";" parts "${resource}")
  list(GET parts 0 type)
  list(GET parts 1 id)
  list(GET parts 2 path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # One extra byte keeps the array legal for an empty file; the entry counts
  # only the file's own bytes.
  string(APPEND arrays "const unsigned char resource${index}[] = {${bytes}0};\n")
  string(APPEND entries "    {L\"${type}\", ${id}, resource${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from the module's resource files; do not edit.
#include \"res/ResourceTable.h\"

namespace {
${arrays}
const QvResResource entries[] = {
${entries}};
}  // namespace

extern \"C\" QVRES_API const QvResResourceTable qvResResourceTable = {entries, ${index}};
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
