#pragma once

// Scene sources written on a template: {"extends": "board.json", ...} takes
// the template's fields and puts the file's own over them (see
// game/README.md). Internal to the compiler.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/Source.h"

namespace compiler {

struct Build;

// A source of the scenes folder without an id: only other scenes use it.
bool isSceneTemplate(const Node& source);

class SceneTemplates {
public:
    explicit SceneTemplates(Build& b) : b_(b) {}

    // The scene as its record is written from: a file that extends nothing as
    // it stands, otherwise one made of its templates' fields and its own,
    // whose values still name the files and lines they were written at.
    Node resolve(const Node& scene);
    // Whether a scene resolved so far is built on the file (by its name as
    // errors show it).
    bool extended(const std::string& shown) const { return extended_.count(shown) > 0; }

private:
    // A scene source being composed: its values and where each came from,
    // by field path ("" is the whole).
    struct Piece {
        Json value;
        SourceFile::Origins origins;
    };

    Piece pieceOf(const Node& source);
    std::shared_ptr<const SourceFile> load(const Node& extends, std::string& shown);

    Build& b_;
    std::map<std::string, std::shared_ptr<const SourceFile>> loaded_;
    std::set<std::string> extended_;
};

}  // namespace compiler
