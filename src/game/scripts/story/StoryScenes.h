#pragma once

#include <string>

#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// A plain story scene: the four layers of the music fade to silence and no
// board is in play. One class for the family, made under each scene's name.
class StoryScene : public trelvox::behavior::SceneScript {
public:
    explicit StoryScene(std::string className);

    std::string typeName() const override { return className_; }
    TRELVOX_SCRIPT_TABLE()

    bool _play = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

private:
    std::string className_;
};

// The story scene whose television layer flickers once a second.
class FlickeringStoryScene : public StoryScene {
public:
    static constexpr const char* CLASS_NAME = "SceneEvents_104";
    static constexpr const char* LAYER = "backTele";

    FlickeringStoryScene() : StoryScene(CLASS_NAME) {}
    TRELVOX_SCRIPT_TABLE()

    void init() override;
};

// The scene that opens the slide show with its sound.
class SlideShowScene : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("SceneEvents_2")

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// The closing story scene, with its music loop.
class ClosingStoryScene : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("SceneEvents_126")
    static constexpr int MUSIC = 616;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// Enters the plain story scene under each of its scenes' names.
void registerStoryScenes(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
