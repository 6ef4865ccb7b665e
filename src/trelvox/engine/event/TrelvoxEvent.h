/*
 * Defines the value that carries a native event from a platform service to its listeners. It does
 * not hold its family: the sender chooses that when queuing it, and a listener compares the kind
 * only within its own family's list.
 */
#pragma once

#include <cstdint>
#include <string>

namespace trelvox::engine::event {

// One event of a native platform service: its kind and one text.
struct TrelvoxEvent {
    static constexpr int32_t AD_USER_OPEN = 100;
    static constexpr int32_t AD_USER_CLOSE = 101;
    static constexpr int32_t AD_LOADED = 102;
    static constexpr int32_t AD_FAILED = 103;
    static constexpr int32_t AD_CLICKED = 104;
    // Each full-ad kind is its plain counterpart plus 5, as 102 becomes 107 for loaded.
    static constexpr int32_t FULL_AD_USER_OPEN = 105;
    static constexpr int32_t FULL_AD_USER_CLOSE = 106;
    static constexpr int32_t FULL_AD_LOADED = 107;
    static constexpr int32_t FULL_AD_FAILED = 108;
    static constexpr int32_t FULL_AD_CLICKED = 109;
    static constexpr int32_t GAME_CENTER_READY = 300;
    static constexpr int32_t GAME_CENTER_SCORE = 301;
    static constexpr int32_t GAME_CENTER_ACHIEVEMENT = 302;
    static constexpr int32_t GAME_CENTER_ACHIEVEMENT_RESET = 303;
    // Each failure is the matching success plus 4, as 301 becomes 305 for a score.
    static constexpr int32_t GAME_CENTER_READY_FAIL = 304;
    static constexpr int32_t GAME_CENTER_SCORE_FAIL = 305;
    static constexpr int32_t GAME_CENTER_ACHIEVEMENT_FAIL = 306;
    static constexpr int32_t GAME_CENTER_ACHIEVEMENT_RESET_FAIL = 307;
    static constexpr int32_t KEYBOARD_EVENT = 400;
    static constexpr int32_t KEYBOARD_DONE = 401;
    static constexpr int32_t KEYBOARD_SHOW = 402;
    static constexpr int32_t KEYBOARD_HIDE = 403;

    // Explicit, so a bare number never turns into an event unasked.
    explicit TrelvoxEvent(int32_t type, std::string data1 = "") : type(type), data1(std::move(data1)) {}
    int32_t type;
    std::string data1;
};

}  // namespace trelvox::engine::event
