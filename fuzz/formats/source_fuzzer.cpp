// Reads one input as a game source file (JSON with comments, and again as
// plain JSON), then asks for the line of every value through its field path.
// Only CompileError may come out, and every line lies inside the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compiler/Source.h"

using compiler::CompileError;
using compiler::Node;
using compiler::SourceFile;

namespace {

int lines = 0;

void walk(const Node& node, int depth) {
    int line = node.file().lineOfPath(node.path());
    if (line < 1 || line > lines) std::abort();
    if (depth > 64) return;
    if (node.isArray())
        for (auto& item : node.items()) walk(item, depth + 1);
    else if (node.isObject())
        for (auto& [key, value] : node.members()) walk(value, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    lines = 1;
    for (char c : text) lines += c == '\n';
    for (bool comments : {true, false}) {
        try {
            auto file = SourceFile::parse(text, "fuzz.json", comments);
            walk(Node(file, &file->root(), ""), 0);
        } catch (const CompileError&) {}
    }
    return 0;
}
