#pragma once

#include <memory>
#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// A cinematic scene's texts, one per OK press in the player's language, and
// the scene's phase that the slides raise and read. When the texts run out
// the OK button goes, the text fades, and the scene either passes to its next
// scene through black or hands over to the special ending.
class CinematicControl : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_210_210_CineDestination")
    static constexpr int TEXT_BOX_TYPE = 219;
    static constexpr int OK_BUTTON_TYPE = 101;
    static constexpr int START_MS = 100;
    static constexpr int EXIT_MS = 500;
    static constexpr double FADE_SECONDS = 1.5;

    CinematicControl();

    std::shared_ptr<trelvox::data::Scene> _NextScene;
    trelvox::base::ListRef _TextSequence_En;
    double _TextIndex = 0;
    std::shared_ptr<trelvox::engine::Actor> _TextBox;
    double _phase = 0;
    std::shared_ptr<trelvox::models::Sound> _CinematicSound;
    double _CinematicSoundLevel = 100;
    bool _TriggerSceneEventOnEnd = false;
    trelvox::base::ListRef _TextSequenceFr;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    // Shows the next text; a scene without a text box or with no text left
    // in the player's language ends its sequence.
    void _customBlock_PrintNextText();
    // The music's exit, then the next scene 500 ms later (or once the scene
    // has faded in); a scene that names none is traced and stays.
    void _customBlock_GoToNextLevel();
    void _customBlock_KillButtonOk();
    double _customBlock_GetPhase();
    void _customBlock_IncrementPhase();
    void _customEvent_ButtonOk();

private:
    // The last live text actor becomes the box, when there is one.
    void takeTextBox();
    void endSequence();
};

}  // namespace game::scripts
