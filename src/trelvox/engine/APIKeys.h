#pragma once

#include <string>

namespace trelvox::engine {

// What would identify the game to outside game and advertising services: the
// game uses none of them, so every text is empty and nothing reads them.
struct APIKeys {
    static inline const std::string whirlID;
    static inline const std::string whirlID1;
    static inline const std::string ioswhirlID;
    static inline const std::string ioswhirlID1;
    static inline const std::string cpmstarID;
    static inline const std::string newgroundsID;
    static inline const std::string newgroundsKey;
};

}  // namespace trelvox::engine
