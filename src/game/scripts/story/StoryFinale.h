#pragma once

#include <string>

#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The finale of the story: the city hidden, the doctors die when the
// last text is read, then the city comes back, Zelkov tokens fly and the
// game fades out to the end of story. Should no doctor report its death (none
// in the scene, or one taken away before it could), the scene goes on by
// itself, so that it never hangs.
class StoryFinale : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("SceneEvents_124")
    static constexpr int DOCTOR_TYPE = 99;
    static constexpr int BUBBLE_TYPE = 103;
    static constexpr int TOKEN_TYPE = 428;
    static constexpr int END_OF_STORY = 5;
    static constexpr int FINISHED_LEVEL = 37;
    // How long after the doctors are told to die the scene waits for one to
    // report it: a doctor's death takes 10 s.
    static constexpr int DOCTOR_WAIT_MS = 11000;

    bool _EndAnimation = false;
    double _ZelkovNumber = 50;
    double _ZelkovSpeed = 4;
    bool _lancerzelkov = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customEvent_specialSceneEnding();
    void _customBlock_KillDoctor();
    void _customBlock_DoctorDead();

private:
    // The chain after a death, run by the scene itself at most once.
    void goOnWithoutDoctor();

    bool doctorReported_ = false;
    bool wentOnAlone_ = false;
};

}  // namespace game::scripts
