# Turns a file into a C++ source that registers its bytes as an embedded
# resource under NAME (found by Utils::getConfigText(NAME)).
#   cmake -DINPUT=file -DOUTPUT=out.cpp -DNAME=config/x.json -DFUNCTION=embedX -P EmbedText.cmake
foreach(var INPUT OUTPUT NAME FUNCTION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedText.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line (CMake regexes have no counted repetition).
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_of_bytes)
string(REGEX REPLACE "(${line_of_bytes})" "\\1\n    " bytes "${bytes}")

file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${INPUT}; do not edit.
#include <string_view>

#include \"trelvox/utils/Utils.h\"

namespace app {

namespace {
// A trailing zero keeps the array non-empty for an empty file; it is not part of the text.
const unsigned char kBytes[] = {
    ${bytes}0x00};
}  // namespace

void ${FUNCTION}() {
    trelvox::utils::Utils::registerEmbedded(trelvox::utils::Utils::getFlatName(\"${NAME}\"),
                                            std::string_view(reinterpret_cast<const char*>(kBytes), ${size}));
}

}  // namespace app
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
