#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "trelvox/base/Value.h"

namespace trelvox::utils {

// A value that cannot be written, or a save file that cannot be read back.
class SaveFormatError : public std::runtime_error {
public:
    explicit SaveFormatError(const std::string& what) : std::runtime_error(what) {}
};

// A save larger than the bound it was encoded for.
class SaveTooLargeError : public SaveFormatError {
public:
    using SaveFormatError::SaveFormatError;
};

// The save file: JSON text
//   {"format": "trelvox-save", "version": 1, "data": <map>}
// with every value tagged so that it reads back as the same kind:
//   null, true/false       as themselves
//   int                    a JSON integer
//   float                  {"f": number}, or {"f": "NaN" | "Infinity" | "-Infinity"}
//   text                   a JSON string, or {"x": "<hex bytes>"} when not valid UTF-8
//   list                   {"id": n, "list": [values]}
//   map                    {"id": n, "map": [[key, value], ...]}   (keys are texts, order kept)
//   a list or map met again {"ref": n}
// Ids number the lists and maps in the order first met, so shared references
// and cycles survive. Objects and functions cannot be saved.
struct SaveFormat {
    // Nesting of lists and maps; low enough that the recursive encoder and
    // decoder stay well inside the stack of a sanitizer build.
    static constexpr int kMaxDepth = 256;

    // Throws SaveFormatError naming the field for a value that cannot be saved,
    // and SaveTooLargeError for a save that would be larger than maxBytes
    // (before it is built whole when its texts alone pass the bound).
    static std::string encode(const base::ValueMap& data, std::size_t maxBytes = SIZE_MAX);
    // What a save file gives when read as far as it can be.
    struct Reading {
        // Every entry read whole before the first fault (a key given twice
        // keeps its last value); empty when nothing of it can be read.
        base::MapRef data;
        // Empty for a sound file; else its first fault, naming the file and
        // the offset or the place in the document.
        std::string damage;
    };
    // Never throws for what the file holds. A file cut short or damaged
    // gives the entries before the damage; one that is no save, of another
    // version, or without its data gives none.
    static Reading read(std::string_view bytes, const std::string& fileName);
    // The same for a sound file alone: throws SaveFormatError with the damage.
    static base::MapRef decode(std::string_view bytes, const std::string& fileName);
};

}  // namespace trelvox::utils
