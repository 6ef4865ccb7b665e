#pragma once

#include "support/DataFixture.h"
#include "trelvox/data/Scene.h"

namespace trelvox::testing {

// A game with one tileset (20), an actor type (1) with its sprite (2), a
// background (3), a sound (4) and atlases 1 (all scenes) and 2. Tiles of
// tileset 20: 0 solid still, 1 not solid, 2 animated and solid, 3 animated.
inline void addSceneResources(GameFixture& f) {
    f.atlases = {{.id = 1, .name = "Always", .members = {}, .allScenes = true},
                 {.id = 2, .name = "Level", .members = {}, .allScenes = false}};
    f.addTileset(
        20, "Ground",
        {TileSpec{.id = 0, .collision = 0}, TileSpec{.id = 1, .collision = -1},
         TileSpec{.id = 2, .collision = 3, .durations = {100, 100}}, TileSpec{.id = 3, .durations = {50, 50}}});
    f.addActorType({.id = 1,
                    .name = "Hero",
                    .sprite = 2,
                    .groupID = 4,
                    .snippets = {{.id = 8, .attributes = {{1, "number", constant(1)}}}}});
    f.addSprite(2, "Hero", {AnimSpec{.id = 0}});
    f.addBackground(3, "Sky", 0, 0, 1, {100});
    f.addSound(4, "Beep", false, 0, 100);
    f.sceneHeaders = {{1, "Tiles"}, {2, "Rich"}};
}

}  // namespace trelvox::testing
