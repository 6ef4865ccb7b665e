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
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table();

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
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table();

    void init() override;
};

// The scene that opens the slide show with its sound.
class SlideShowScene : public trelvox::behavior::SceneScript {
public:
    static constexpr const char* CLASS_NAME = "SceneEvents_2";

    std::string typeName() const override { return CLASS_NAME; }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table();

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// The closing story scene, with its music loop.
class ClosingStoryScene : public trelvox::behavior::SceneScript {
public:
    static constexpr const char* CLASS_NAME = "SceneEvents_126";
    static constexpr int MUSIC = 616;

    std::string typeName() const override { return CLASS_NAME; }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table();

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

void registerStoryScenes(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
