#pragma once

#include "trelvox/base/Value.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The scene's sound desk: plays each sound event on its fixed channel and
// level, mixes the three infection layers of the music over the base layer
// while play runs, and keeps the special loops of channels 20 to 30 that a
// scene starts, fades and stops by a small index.
class SoundManager : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_84_84_SoundManager")

    bool _play = false;
    bool _StartWithoutLevelMusic = false;
    double _MusicLevel = 50;
    double _TempNumber = 0;
    trelvox::base::ListRef _SpecialChannels;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock__PlayLoop(std::shared_ptr<trelvox::models::Sound> sound, double index, double level);
    void _customBlock_StopLoop(double index);
    void _customBlock_FadeSpecialToLevel(double index, double level, double seconds);
    double _customBlock_GetChannelNumberFromSpecial(double index);
    bool _customBlock_IsSpecialChannelOn(double index);

    void _customEvent_SoundClick();
    void _customEvent_SoundClickFalse();
    void _customEvent_SoundMatchPair();
    void _customEvent_SoundDiapositive();
    void _customEvent_SoundDiapositive2();
    void _customEvent_SoundVirusAppa();
    void _customEvent_SoundVirusDeath();
    void _customEvent_SoundCardFlip();
    void _customEvent_WuhanZelkov();
    void _customEvent_ButtonOk();
    void _customEvent_Victory();
    void _customEvent_Looser();
    void _customEvent_ExitScene();

private:
    void mix();
    // The special index's channel, as a whole number.
    int channelOf(double index) { return int(_customBlock_GetChannelNumberFromSpecial(index)); }
};

}  // namespace game::scripts
