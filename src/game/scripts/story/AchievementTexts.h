#pragma once

#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// The table of the 37 achievements, one per level and one for the end of the
// story, in English and in French: each question takes the entry's number
// (from 1) and answers in the language the player has chosen at that moment.
// The lists below are the defaults; the game data gives its own.
class AchievementTexts : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_302_302_AchievmentText")
    static constexpr int ENTRIES = 37;

    explicit AchievementTexts(trelvox::engine::Actor* actor);

    trelvox::base::ListRef _TitleEN;
    trelvox::base::ListRef _DateEN;
    trelvox::base::ListRef _TextEN;
    trelvox::base::ListRef _TitleFR;
    trelvox::base::ListRef _DateFR;
    trelvox::base::ListRef _TextFR;
    trelvox::base::ListRef _CountEN;
    trelvox::base::ListRef _CountFR;
    trelvox::base::ListRef _CountIndex;
    std::string _TempText;
    double _tempNumber = 0;
    trelvox::base::ListRef _Death_Index;
    trelvox::base::ListRef _LinkIndex;
    trelvox::base::ListRef _LinkText;
    trelvox::base::ListRef _AutorEN;
    trelvox::base::ListRef _AutorFR;

    void init() override {}
    void forwardMessage(const std::string& /*msg*/) override {}

    std::string _customBlock_GetTitle(double entry);
    std::string _customBlock_GetText(double entry);
    std::string _customBlock_GetAutor(double entry);
    std::string _customBlock_GetDate(double entry);
    std::string _customBlock_GetDateFR(double entry);
    std::string _customBlock_GetDateAndCount(double entry);
    std::string _customBlock_GetDateAndCountFromLists(double position, trelvox::base::ListRef dates,
                                                      trelvox::base::ListRef counts);
    std::string _customBlock_GetTextFromList(double position, trelvox::base::ListRef list);
    bool _customBlock_GetDisplayCount(double entry);
    bool _customBlock_GetRedStar(double entry);
    std::string _customBlock_GetLink(double entry);

    // A new list of the default table's column, by attribute name
    // ("Title_EN" ...); none for another name.
    static trelvox::base::ListRef defaultColumn(const std::string& attribute);

private:
    // The text of the entry in the list of the player's language.
    std::string inLanguage(double entry, const trelvox::base::ListRef& english, const trelvox::base::ListRef& french);
};

}  // namespace game::scripts
