# Writes a C++ source that defines one std::string_view holding the exact bytes of a file.
# Run as: cmake -DINPUT=file -DOUTPUT=file.cpp -DNAMESPACE=orv::x -DSYMBOL=kName -P EmbedText.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${INPUT}; edit that file instead.
#include <string_view>

namespace ${NAMESPACE} {

namespace {
constexpr char kBytes[] = {
    ${bytes}'\\0'};
}  // namespace

extern const std::string_view ${SYMBOL};
const std::string_view ${SYMBOL}(kBytes, ${byte_count});

}  // namespace ${NAMESPACE}
")
# Replaced only when the text changed, so an unchanged resource does not rebuild its users.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
