// The achievement card of the level select and its link button: the show,
// fill and hide timeline, the card held open by the pointer, the looks by
// entry, and a link button that never opens the page of an earlier entry.
#include "game/scripts/story/AchievementCard.h"

#include <gtest/gtest.h>

#include "StoryFixture.h"

namespace {

using game::scripts::AchievementCard;
using game::scripts::AchievementLink;
using story_test::StoryGame;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

class AchievementCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.textTypes();
        g.type(720, {"Achievment_Text"});
        g.type(760);
        g.type(837, {"ShareAchievement_Code", "Achievment_Text"}, false);
        g.type(839, {"ShareAchievement_Code", "Achievment_Text"}, false);
        g.startScene(R"("layers": [{"id": 0, "name": "achievment"}])");
        g.start();
        Script::setGameAttribute("HelpShown", Value(true));
        cardActor = g.create(720, 0, 0);
        ASSERT_TRUE(cardActor);
        card = g.actorScript<AchievementCard>(*cardActor, "ActorEvents_720");
        ASSERT_TRUE(card);
        ASSERT_TRUE(card->_ActorDate && card->_ActorTitle && card->_ActorText && card->_ActorLink &&
                    card->_ShareFacebook && card->_ShareTwitter);
        link = g.actorScript<AchievementLink>(*card->_ActorLink, "ActorEvents_760");
        ASSERT_TRUE(link);
        made = {card->_ActorDate, card->_ActorTitle,    card->_ActorText,
                card->_ActorLink, card->_ShareFacebook, card->_ShareTwitter};
        // Shown small enough for the test's screen: the texts on the card,
        // the link right of it, the share buttons below.
        card->_PosX = 2;
        card->_TextX = card->_TextY = card->_DateY = card->_TitleY = 0;
        card->_LinkX = 30;
        card->_ShareY = 30;
    }
    void show(double index, double y = 2) {
        cardActor->say("ActorEvents_720", "_customBlock_ShowAchievmentAt", {Value(index), Value(y)});
    }
    void hide() { cardActor->say("ActorEvents_720", "_customBlock_HideAchievment"); }
    std::string title() const { return StoryGame::label(card->_ActorTitle); }
    bool shareShown() const { return card->_ShareFacebook->drawsImage() && card->_ShareTwitter->drawsImage(); }
    bool helpShown() const { return Script::getGameAttribute("HelpShown").asBoolean(); }

    StoryGame g;
    ActorPtr cardActor;
    std::shared_ptr<AchievementCard> card;
    std::shared_ptr<AchievementLink> link;
    std::vector<ActorPtr> made;
};

TEST_F(AchievementCardTest, ItStartsHiddenAndIgnoresShowsForAQuarterOfASecond) {
    // The parts stand where the card was made, at the default offsets.
    const std::pair<double, double> at[] = {{8, 12}, {8, 30}, {8, 48}, {394, 34}, {367, 96}, {394, 96}};
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i]->getX(), at[i].first) << i;
        EXPECT_EQ(made[i]->getY(), at[i].second) << i;
    }
    g.wait(30);
    EXPECT_FALSE(helpShown()) << "the hide step of the start";
    EXPECT_EQ(cardActor->alpha(), 0);
    EXPECT_FALSE(shareShown());
    EXPECT_FALSE(card->_ActorLink->drawsImage());

    show(2, 10);
    g.wait(300);
    EXPECT_EQ(cardActor->getY(), 0) << "nothing moves";
    EXPECT_EQ(title(), "");
    EXPECT_FALSE(card->_Appearing);

    show(2, 10);
    EXPECT_EQ(cardActor->getX(), 2);
    EXPECT_EQ(cardActor->getY(), 10);
    EXPECT_EQ(card->_ShareFacebook->getX(), 2) << "moved 30 left of the link";
    EXPECT_EQ(card->_ActorLink->getY(), 14);
    EXPECT_EQ(title(), "");
    g.wait(100);
    EXPECT_NEAR(cardActor->alpha(), 0.5, 0.06) << "fading in";
    g.wait(110);
    EXPECT_EQ(cardActor->alpha(), 1);
    EXPECT_EQ(title(), "Once upon a time, a pneumonia...");
    EXPECT_EQ(StoryGame::label(card->_ActorDate), "12th of March 2003");
    EXPECT_EQ(StoryGame::label(card->_ActorText),
              "'An unusual pneumonia is being watched closely; travellers are asked to stay calm and wash their "
              "hands'\n");
    EXPECT_TRUE(shareShown());
    EXPECT_TRUE(card->_KeepShowing);
}

// The introduction's level has no entry: its button asks for entry 0. No
// empty card comes up for it, nor for an entry past the last or a language
// that has no texts, and the card stays free for the next request.
TEST_F(AchievementCardTest, NoCardComesUpForAnIndexWithoutAnEntry) {
    g.wait(300);
    struct Case {
        double index;
        int language;
    };
    for (const Case& c : {Case{0, 0}, Case{38, 0}, Case{-1, 1}, Case{3, 2}}) {
        SCOPED_TRACE(c.index);
        Script::setGameAttribute("Langage", Value(c.language));
        show(c.index, 40);
        EXPECT_FALSE(card->_Appearing);
        EXPECT_FALSE(card->_showing);
        g.wait(250);
        EXPECT_EQ(cardActor->getY(), 0) << "nothing moves";
        EXPECT_EQ(cardActor->alpha(), 0);
        EXPECT_FALSE(shareShown());
        EXPECT_FALSE(card->_KeepShowing);
    }
    Script::setGameAttribute("Langage", Value(0));
    show(3, 40);
    g.wait(210);
    EXPECT_EQ(title(), "Swine flu");
    // Over an open card, a request without an entry leaves it as it is until
    // the pointer's leave hides it.
    show(0, 80);
    g.wait(210);
    EXPECT_EQ(cardActor->getY(), 40);
    EXPECT_EQ(title(), "Swine flu");
    hide();
    g.wait(30);
    EXPECT_EQ(cardActor->alpha(), 0);
}

TEST_F(AchievementCardTest, TheLookFollowsTheEntry) {
    const std::pair<double, const char*> cases[] = {{1, "pangolin"}, {37, "pangolin"}, {6, "death"}, {7, "normal"}};
    for (const auto& [index, look] : cases) {
        cardActor->say("ActorEvents_720", "_customBlock_SetAchivementStyle", {Value(index)});
        EXPECT_EQ(cardActor->getAnimation(), look) << index;
    }
}

TEST_F(AchievementCardTest, ShowsWhileAppearingAreIgnoredAndAHideGoesIn20Ms) {
    g.wait(300);
    show(6);
    g.wait(50);
    show(9);  // still appearing: ignored
    g.wait(200);
    EXPECT_EQ(title(), "France is ready - 1/2");

    // A hide, then a show 10 ms later: the hide step still clears the card,
    // and the show's fill brings the new entry back.
    hide();
    g.wait(10);
    show(9);
    g.wait(20);
    EXPECT_EQ(title(), "");
    EXPECT_FALSE(shareShown());
    EXPECT_EQ(cardActor->alpha(), 0);
    g.wait(200);
    EXPECT_EQ(title(), "We will never close !");
    EXPECT_TRUE(shareShown());
    EXPECT_EQ(cardActor->alpha(), 1) << "the card shows again with its texts";

    // A plain hide.
    hide();
    g.wait(30);
    EXPECT_EQ(title(), "");
    EXPECT_FALSE(card->_KeepShowing);
}

TEST_F(AchievementCardTest, ThePointerHoldsTheOpenCardUntilItLeaves) {
    g.wait(300);
    // On the card before the fill: not held.
    show(3);
    g.point(cardActor);
    EXPECT_FALSE(card->_Inside);
    g.pointAt(60, 40);
    g.wait(250);

    g.point(cardActor);
    EXPECT_TRUE(card->_Inside);
    EXPECT_TRUE(helpShown());
    hide();
    g.wait(50);
    EXPECT_EQ(title(), "Swine flu") << "held open";
    EXPECT_EQ(cardActor->alpha(), 1);

    g.pointAt(60, 40);
    EXPECT_FALSE(card->_Inside);
    g.wait(30);
    EXPECT_EQ(title(), "");
    EXPECT_FALSE(helpShown());
}

TEST_F(AchievementCardTest, AnEntryWithoutALinkLeavesNoLinkToPress) {
    g.wait(300);
    show(1);
    g.wait(210);
    EXPECT_TRUE(card->_ActorLink->drawsImage());
    EXPECT_TRUE(link->_LinkActive);
    g.click(card->_ActorLink);
    EXPECT_EQ(g.opened(), std::vector<std::string>{"https://trelvox.example/videos/pangolin-apology"});

    // Another entry shown straight over it, one without a link.
    show(2);
    g.wait(210);
    EXPECT_EQ(card->_TempText, "");
    EXPECT_FALSE(card->_ActorLink->drawsImage());
    EXPECT_FALSE(link->_LinkActive);
    g.click(card->_ActorLink);
    EXPECT_EQ(g.opened().size(), 1u) << "the earlier page is not opened again";

    // Hovering grows the button whether or not it is active.
    g.point(card->_ActorLink);
    g.wait(150);
    EXPECT_NEAR(card->_ActorLink->realScaleX, 1.1, 1e-9);
}

}  // namespace
