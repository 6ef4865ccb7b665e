// The help carousel on running panels: the layout of unlocked, locked and
// unlinked panels, the opening move, browsing the row with the arrows, the
// hand-over between panels, closing, and the help music and "HelpShown"
// around them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/scripts/help/HelpFixture.h"
#include "game/scripts/presentation/SoundManager.h"

namespace {

using namespace help_test;

// Where an actor of the group stands: its top-left corner, or its centre
// for the controls, which are placed by their centres.
struct Place {
    int type;
    double x, y;
    int style = -1;  // a text's style, by its font
    // Controls and sketches are expected to read back as this text, so their rows in the tables
    // can leave out both style and text.
    std::string text = "<no label>";
};

// Compares index by index, so the order in which a group was filled is checked as well as the
// places. On a size mismatch ASSERT_EQ leaves this helper alone: the calling test goes on, with a
// failure recorded. Places are compared exactly, so call it when the group stands still.
void expectPlaces(const std::vector<ActorPtr>& actors, const std::vector<Place>& expected) {
    ASSERT_EQ(actors.size(), expected.size());
    for (std::size_t i = 0; i < actors.size(); ++i) {
        SCOPED_TRACE("actor " + std::to_string(i) + " of type " + std::to_string(expected[i].type));
        const ActorPtr& a = actors[i];
        EXPECT_EQ(HelpGame::typeOf(a), expected[i].type);
        // For these three types the table holds centres; for texts and sketches it holds top-left
        // corners. A control type missing here would be compared by its corner and fail.
        const bool control = expected[i].type == kBack || expected[i].type == kForward || expected[i].type == kClose;
        EXPECT_EQ(control ? a->getXCenter() : a->getX(), expected[i].x);
        EXPECT_EQ(control ? a->getYCenter() : a->getY(), expected[i].y);
        EXPECT_EQ(HelpGame::styleOf(a), expected[i].style);
        EXPECT_EQ(HelpGame::textOf(a), expected[i].text);
    }
}

// The group of a panel at (50, 50) of 540 by 380.
const std::vector<Place> kArrows = {{kBack, 70, 240}, {kForward, 570, 240}};
// Kept apart from the arrows because a locked panel has its two texts between them and the close
// button, and a panel on its own has the button without arrows. In the groups checked here the
// button comes last, which is why tests reach it with back().
const Place kCloseAt = {kClose, 565, 75};

TEST(HelpCarousel, OpenedFromALevelTheGroupComesUpAndTheTextsAndSketchesFollow) {
    HelpGame g;
    g.start();
    ActorPtr panel = g.open(556, 3);
    auto h = g.help(panel);
    ASSERT_TRUE(h);
    EXPECT_EQ(panel->getX(), 50);
    // The group starts 480 below its resting place: 50 + 480 = 530. The opening move brings it up
    // to 50.
    EXPECT_EQ(panel->getY(), 530);
    EXPECT_TRUE(h->_moving);

    g.after(1000);
    EXPECT_EQ(panel->getX(), 50);
    EXPECT_EQ(panel->getY(), 50);
    // With two sketches the second block repeats the first 144 further down: caption title 131 to
    // 275, caption text 158 to 302, sketch 102 to 246. The order matters too, since each sketch
    // follows its own caption.
    expectPlaces(g.actors(h->_LinkedActors), {
                                                 {kText, 50, 55, 0, "T556"},
                                                 {kText, 50, 95, 1, "F556"},
                                                 {kText, 280, 131, 2, "S1T556"},
                                                 {kText, 280, 158, 3, "S1X556"},
                                                 {kSketch1, 100, 102},
                                                 {kText, 280, 275, 2, "S2T556"},
                                                 {kText, 280, 302, 3, "S2X556"},
                                                 {kSketch2, 100, 246},
                                             });
    std::vector<Place> glued = kArrows;
    glued.push_back(kCloseAt);
    expectPlaces(g.actors(h->_GluedActors), glued);
    // The two fields must name the very actors in the group, because other tests click and inspect
    // the arrows through them.
    EXPECT_EQ(h->_ControlBack, g.actors(h->_GluedActors)[0]);
    EXPECT_EQ(h->_ControlForwar, g.actors(h->_GluedActors)[1]);
    for (const ActorPtr& s : {g.live(kSketch1)[0], g.live(kSketch2)[0]}) {
        EXPECT_DOUBLE_EQ(s->realScaleX, 0.65);
        EXPECT_DOUBLE_EQ(s->realScaleY, 0.65);
    }
    for (const ActorPtr& a : g.actors(h->_LinkedActors)) EXPECT_EQ(a->alpha(), 1) << "the level's own virus panel";
    EXPECT_FALSE(h->_moving);
    EXPECT_EQ(g.failures(), std::vector<std::string>{});
}

// Samples the opening move every 10 ms and compares how far neighbouring followers have risen.
// This pins the stagger without pinning the curve itself.
TEST(HelpCarousel, TheLinkedActorsFollowThePanelOneAfterAnother) {
    HelpGame g;
    g.start();
    ActorPtr panel = g.open(552, 2);  // one sketch: title, flavour, caption title and text, sketch
    auto h = g.help(panel);
    const auto linked = g.actors(h->_LinkedActors);
    ASSERT_EQ(linked.size(), 5u);
    // Each sets out 20 ms after the one before it on the same curve, so at
    // any time it has come no further than the one before it.
    double startY[5];
    for (std::size_t i = 0; i < 5; ++i) startY[i] = linked[i]->getY(false);
    for (int t = 10; t <= 1000; t += 10) {
        g.after(10);
        // Starts at 1 because the first follower has none before it. Y falls as the group rises,
        // so start minus current is the distance covered; the 1e-9 absorbs floating-point noise
        // once both have arrived.
        for (std::size_t i = 1; i < 5; ++i)
            EXPECT_LE(startY[i] - linked[i]->getY(false), startY[i - 1] - linked[i - 1]->getY(false) + 1e-9)
                << "at " << t << " ms, follower " << i;
        // The waits run 20, 40, 60, 80 and 100 ms. At 40 ms the first follower has been under way
        // for 20 ms, while the fifth still has 60 ms to wait and must stand exactly at its start.
        if (t == 40) {
            EXPECT_LT(linked[0]->getY(false), startY[0]) << "the first has set out";
            EXPECT_EQ(linked[4]->getY(false), startY[4]) << "the last waits 100 ms";
        }
    }
    EXPECT_EQ(linked[0]->getY(), 55);
    EXPECT_EQ(linked[4]->getX(), 100);
    // With a single sketch the block sits lower: sketch at 146, caption title at 175. They are 29
    // apart, just as 102 and 131 are in the layout with two sketches.
    EXPECT_EQ(linked[4]->getY(), 50 + 130 - 34);
    EXPECT_EQ(linked[2]->getY(), 50 + 130 - 5);
}

TEST(HelpCarousel, TextsFollowTheLanguageOfTheMomentTheyAreLaidOut) {
    struct Case {
        Value language;
        std::vector<std::string> texts;  // the linked actors' texts
    };
    // An unset language gives the same texts as 0. The sketches appear as "<no label>" entries, so
    // the length of each list also tells how many were laid out.
    const Case cases[] = {
        {Value(0), {"T550", "F550", "S1T550", "S1X550", "<no label>", "S2T550", "S2X550", "<no label>"}},
        {Value(), {"T550", "F550", "S1T550", "S1X550", "<no label>", "S2T550", "S2X550", "<no label>"}},
        {Value(1), {"Titre 550", "Saveur 550", "FS1T550", "FS1X550", "<no label>", "FS2T550", "FS2X550", "<no label>"}},
        // Another language: the two texts are there, empty and unstyled, and no sketch.
        {Value(2), {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toString());
        HelpGame g;
        g.start();
        // Has to be set before the panel is opened, since the texts are chosen while it is laid
        // out.
        Script::setGameAttribute("Langage", c.language);
        auto h = g.help(g.open(550, 1));
        std::vector<std::string> texts;
        for (const ActorPtr& a : g.actors(h->_LinkedActors)) texts.push_back(g.textOf(a));
        EXPECT_EQ(texts, c.texts);
        if (c.language == Value(2)) {
            for (const ActorPtr& a : g.actors(h->_LinkedActors)) EXPECT_EQ(g.styleOf(a), -1);
        }
    }
}

// Lays out panels with nothing unlocked and checks that the place of title, flavour and sketches
// is taken by two glued texts. The linked list stays empty, so there are no followers to stagger.
TEST(HelpCarousel, ALockedPanelShowsWhatItIsNotAndAQuestionMark) {
    struct Case {
        int type;
        Value language;
        const char* unknown;  // the first text; none for no text at all
    };
    const Case cases[] = {
        {550, Value(0), "Virus : unknown"},
        {550, Value(), "Virus : unknown"},
        {550, Value(1), "Virus : inconnu"},
        {562, Value(0), "Rule : unknown"},
        {562, Value(1), "R~x00e8gle : inconnue"},
        {562, Value(3), nullptr},
        // In neither list: no text of either kind.
        {kPrompt, Value(0), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " in " + c.language.toString());
        HelpGame g;
        g.start();
        // With both maxima at -1 not even index 0 of either row is unlocked, so the virus type 550
        // and the rule type 562 both come out locked.
        Script::setGameAttribute("MaxHelpV", Value(-1));
        Script::setGameAttribute("MaxHelpR", Value(-1));
        Script::setGameAttribute("Langage", c.language);
        ActorPtr panel = g.layOut(c.type, 0);
        auto h = g.help(panel);
        EXPECT_TRUE(h->_IsLinked);
        EXPECT_TRUE(g.actors(h->_LinkedActors).empty());
        std::vector<Place> glued = kArrows;
        // The first text actor is there even when no wording applies, then empty and with style
        // -1. The group therefore has five members either way, and the close button stays last.
        glued.push_back(c.unknown ? Place{kText, 50, 55, 0, c.unknown} : Place{kText, 50, 55, -1, ""});
        glued.push_back({kText, 50, 195, 4, "?"});
        glued.push_back(kCloseAt);
        expectPlaces(g.actors(h->_GluedActors), glued);
        EXPECT_EQ(g.live(kSketch1).size(), 0u);
        // Laid out, not moved: a panel made while browsing waits beside the screen.
        g.after(500);
        EXPECT_EQ(panel->getY(), 50);
        EXPECT_FALSE(h->_moving);
    }
}

// Shows that a panel outside the row skips the lock: both maxima are -1, yet it gets its full
// content, and they are still -1 after the opening move.
TEST(HelpCarousel, APanelOnItsOwnHasNoArrowsIsNeverLockedAndUnlocksNothing) {
    HelpGame g;
    g.start();
    Script::setGameAttribute("MaxHelpV", Value(-1));
    Script::setGameAttribute("MaxHelpR", Value(-1));
    ActorPtr panel = g.openUnlinked();
    auto h = g.help(panel);
    EXPECT_FALSE(h->_IsLinked);
    // Read before the move has begun, so the button is still 480 below its place: 75 + 480 = 555.
    // After the move its centre is expected at 75.
    expectPlaces(g.actors(h->_GluedActors), {Place{kClose, 565, 555}});
    // Eight followers are the full set: title, flavour and two blocks of caption title, caption
    // text and sketch. A locked panel would have none.
    EXPECT_EQ(g.actors(h->_LinkedActors).size(), 8u);
    EXPECT_EQ(g.textOf(g.actors(h->_LinkedActors)[0]), "T657");
    EXPECT_EQ(g.live(kBack).size() + g.live(kForward).size(), 0u);
    g.after(1000);
    EXPECT_EQ(panel->getY(), 50);
    EXPECT_EQ(g.actors(h->_GluedActors)[0]->getYCenter(), 75);
    EXPECT_EQ(Script::getGameAttribute("MaxHelpV"), Value(-1));
    EXPECT_EQ(Script::getGameAttribute("MaxHelpR"), Value(-1));
}

TEST(HelpCarousel, OnlyAVirusPanelThatIsNotTheLevelsOwnIsDimmed) {
    struct Case {
        int type;
        double infection;
        bool dimmed;
    };
    // Infection type 0 is panel 566's.
    for (Case c :
         {Case{554, 0, true}, Case{566, 0, false}, Case{556, 3, false}, Case{558, 0, false}, Case{562, -1, false}}) {
        SCOPED_TRACE(c.type);
        HelpGame g;
        g.start();
        auto h = g.help(g.open(c.type, c.infection));
        // The dimming applies to the linked actors; the panel itself and its glued group are
        // checked separately below and keep their own alpha.
        for (const ActorPtr& a : g.actors(h->_LinkedActors)) EXPECT_EQ(a->alpha(), c.dimmed ? 0.75 : 1);
        // Compares two truth values: full alpha on one side, "not the back arrow of 556" on the
        // other. For that arrow both are false, since it is faded as the start of the row; for the
        // rest both are true.
        for (const ActorPtr& a : g.actors(h->_GluedActors))
            EXPECT_EQ(a->alpha() == 1, a != h->_ControlBack || c.type != 556) << "only the first panel's back arrow";
        EXPECT_EQ(h->actor->alpha(), 1);
    }
    // The same panel reached by browsing is not dimmed.
    HelpGame g;
    g.start();
    auto first = g.help(g.open(566, 0));
    g.after(1000);
    // Called on the script itself instead of through say(). Panel 550 was not opened from the
    // level, so its followers must be at full alpha although infection type 0 belongs to 566.
    first->_customBlock_MoveToPreviousHelp();
    g.after(1400);
    ASSERT_EQ(g.panels().size(), 1u);
    EXPECT_EQ(g.typeOf(g.panels()[0]), 550);
    for (const ActorPtr& a : g.actors(g.help(g.panels()[0])->_LinkedActors)) EXPECT_EQ(a->alpha(), 1);
}

// What the row looks like from one panel: the panel each arrow brings, and
// whether the arrow is switched off at the ends of the row.
TEST(HelpCarousel, TheArrowsBrowseTheRowAcrossTheVirusAndRulesBoundaryBothWays) {
    HelpGame g;
    g.start();
    ActorPtr panel = g.open(566, 0);
    g.after(1000);
    struct Move {
        const char* arrow;
        int from, to;
    };
    // One continuous walk: each move starts where the last one ended, which the check of the
    // current type confirms. It crosses between 566, the last virus panel, and 558, the first
    // rule, forwards, back and forwards again.
    for (Move m : {Move{"forward", 566, 558}, Move{"back", 558, 566}, Move{"back", 566, 550}, Move{"forward", 550, 566},
                   Move{"forward", 566, 558}, Move{"forward", 558, 653}}) {
        SCOPED_TRACE(std::to_string(m.from) + " " + m.arrow);
        ASSERT_EQ(g.panels().size(), 1u);
        ActorPtr current = g.panels()[0];
        ASSERT_EQ(g.typeOf(current), m.from);
        auto h = g.help(current);
        // Silences the channel first, so that the 205 found after the click must come from this
        // click and not from an earlier slide.
        Script::stopSoundOnChannel(3);
        g.click(std::string(m.arrow) == "forward" ? *h->_ControlForwar : *h->_ControlBack);
        EXPECT_EQ(g.playing(3), 205) << "the slide sound";
        g.after(1500);
        ASSERT_EQ(g.panels().size(), 1u) << "the old panel is gone";
        ActorPtr next = g.panels()[0];
        EXPECT_EQ(g.typeOf(next), m.to);
        EXPECT_EQ(next->getX(), 50);
        EXPECT_EQ(next->getY(), 50);
        std::vector<Place> glued = kArrows;
        glued.push_back(kCloseAt);
        // The arrived group is held to the same places as the first panel's. An offset left over
        // from a slide would show here and would grow with the number of moves.
        auto gluedNow = g.actors(g.help(next)->_GluedActors);
        ASSERT_EQ(gluedNow.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(gluedNow[i]->getXCenter(), glued[i].x);
            EXPECT_EQ(gluedNow[i]->getYCenter(), glued[i].y);
        }
        EXPECT_EQ(g.actors(g.help(next)->_LinkedActors)[0]->getY(), 55);
    }
    // One loop for the whole help: the panels made while browsing start none.
    auto manager = g.script<game::scripts::SoundManager>("Sound_Manager");
    ASSERT_TRUE(manager);
    // Still a single entry after six moves; a loop started by a browsed panel would show up as a
    // further one.
    EXPECT_EQ(manager->_SpecialChannels->size(), 1u);
    EXPECT_EQ(g.failures(), std::vector<std::string>{});
}

TEST(HelpCarousel, AHandOverSlidesTheOldGroupOutAndTheNewOneInFromTheSide) {
    struct Case {
        const char* request;
        double newX;  // where the new panel waits
    };
    // The new panel waits 640 to one side of its resting place: 50 + 640 = 690 for the next one,
    // 50 - 640 = -590 for the previous one.
    for (Case c : {Case{"_customBlock_MoveToNextHelp", 690}, Case{"_customBlock_MoveToPreviousHelp", -590}}) {
        SCOPED_TRACE(c.request);
        HelpGame g;
        g.start();
        ActorPtr old = g.open(550, 1);
        g.after(1000);
        // Taken before the request, because the old panel's lists may not be asked once it is
        // gone. It shows later that the glued actors went with their panel.
        ActorPtr oldClose = g.actors(g.help(old)->_GluedActors).back();
        old->say("HelpDisplay_Code", c.request);
        auto h = g.help(old);
        // The request creates the neighbour at once and keeps it here, so it can be followed by
        // reference while it still waits beside the screen.
        ActorPtr next = h->_TempActor;
        ASSERT_TRUE(next);
        EXPECT_EQ(g.typeOf(next), c.newX > 0 ? 566 : 554);
        EXPECT_TRUE(h->_moving);
        struct Moment {
            int ms;
            double oldX;  // none: gone
            double newX;
        };
        // The old group leaves on the side opposite to the one the new group comes from: a next
        // panel waiting at 690 sends the old one to -590.
        const double away = c.newX > 0 ? -590 : 690;
        const Moment timeline[] = {
            {0, 50, c.newX},     {590, NAN, c.newX}, {700, away, c.newX},
            {790, away, c.newX}, {820, NAN, NAN},    {1500, NAN, 50},
        };
        int now = 0;
        for (const Moment& m : timeline) {
            SCOPED_TRACE(m.ms);
            // after() waits relative to the present, so the absolute times of the table are turned
            // into steps, for example 700 - 590 = 110 ms.
            g.after(m.ms - now);
            now = m.ms;
            // NAN in the old panel's column means two things. Up to 800 ms it says the panel is in
            // flight and its exact place is not pinned; after that it says the panel must no
            // longer be live.
            if (std::isnan(m.oldX) && m.ms > 800) {
                EXPECT_FALSE(game::scripts::isLive(old)) << "taken away with its group";
            } else if (!std::isnan(m.oldX)) {
                EXPECT_EQ(old->getX(), m.oldX);
            }
            if (!std::isnan(m.newX)) {
                EXPECT_EQ(next->getX(), m.newX);
            }
            if (m.ms == 590) {
                EXPECT_NE(old->getX(), 50) << "on its way";
            }
            // The new panel has no fixed place here either. It still waited at 790 ms, so at 820
            // ms it must just have left its start.
            if (m.ms == 820) {
                EXPECT_NE(next->getX(), c.newX) << "on its way in";
            }
        }
        EXPECT_EQ(next->getY(), 50);
        EXPECT_FALSE(game::scripts::isLive(oldClose));
        EXPECT_EQ(g.panels(), std::vector<ActorPtr>{next});
        EXPECT_FALSE(g.help(next)->_moving);
    }
}

TEST(HelpCarousel, AtTheEndsOfTheRowTheArrowIsOffAndARequestBeyondDoesNothing) {
    struct Case {
        int type;
        bool forward;  // the arrow that is off
    };
    // 556 and 564 are the first and last panels of the whole row, virus panels and rules taken
    // together, so each has one arrow with nothing beyond it.
    for (Case c : {Case{556, false}, Case{564, true}}) {
        SCOPED_TRACE(c.type);
        HelpGame g;
        g.start();
        ActorPtr panel = g.open(c.type, 3);
        g.after(1000);
        auto h = g.help(panel);
        ActorPtr off = c.forward ? h->_ControlForwar : h->_ControlBack;
        ActorPtr on = c.forward ? h->_ControlBack : h->_ControlForwar;
        EXPECT_NEAR(off->alpha(), 0.3, 1e-9);
        EXPECT_EQ(off->getValue("HelpControl_Code", "Activated"), Value(false));
        EXPECT_EQ(on->alpha(), 1);

        // Both channels are cleared so that the two checks tell a refused click, 204 on channel 2,
        // from an accepted one, 205 on channel 3.
        Script::stopSoundOnChannel(2);
        Script::stopSoundOnChannel(3);
        g.click(*off);
        EXPECT_EQ(g.playing(2), 204);
        EXPECT_EQ(g.playing(3), -1) << "no slide sound";
        EXPECT_DOUBLE_EQ(off->realScaleX, 0.5) << "no growth under the pointer";
        // Sent straight to the panel, past the arrow that has already refused. The panel has to
        // turn down a step beyond the end on its own account, since other senders can reach it
        // too.
        panel->say("HelpDisplay_Code", c.forward ? "_customBlock_MoveToNextHelp" : "_customBlock_MoveToPreviousHelp");
        g.after(1500);
        EXPECT_EQ(g.panels(), std::vector<ActorPtr>{panel});
        EXPECT_EQ(panel->getX(), 50);
    }
}

TEST(HelpCarousel, ClosingSlidesTheGroupDownAndTakesAllOfItAway) {
    HelpGame g;
    g.start();
    ActorPtr panel = g.open(566, 0);
    auto h = g.help(panel);

    // A close during the opening move, at its turn and on its way back
    // from above: the button's sound, and nothing else.
    ActorPtr close = g.actors(h->_GluedActors).back();
    for (int at : {480, 700}) {
        SCOPED_TRACE(at);
        // The first click comes after 480 ms. The second wait is 700 - (480 + 30) = 190 ms, with
        // 30 ms allowed for the frames the first click took.
        g.after(at - (at == 480 ? 0 : 480 + 30));
        Script::stopSoundOnChannel(4);
        g.click(*close);
        EXPECT_EQ(g.playing(4), 206);
    }
    g.after(1000);
    EXPECT_EQ(g.panels(), std::vector<ActorPtr>{panel});
    EXPECT_EQ(panel->getY(), 50);
    EXPECT_EQ(g.removeHelpHeard(), 0);

    // Again once it stands: the group first rises a little, then goes
    // down off the screen. The click's time: within the click's frames.
    g.click(*close);
    EXPECT_TRUE(h->_moving);
    struct Moment {
        int ms;
        double low, high;  // the panel's top; NAN once gone
        int heard;
        bool shown;
    };
    // A top between 0 and 49 is above the resting place of 50, so the group has risen first.
    // Between 400 and 530 it is nearly down, 50 + 480 being the end of the way. By 620 ms it is
    // gone, and only then is the event heard and the help no longer shown.
    const Moment timeline[] = {{300, 0, 49, 0, true}, {560, 400, 530, 0, true}, {620, NAN, NAN, 1, false}};
    int now = 0;
    for (const Moment& m : timeline) {
        SCOPED_TRACE(m.ms);
        g.after(m.ms - now);
        now = m.ms;
        if (!std::isnan(m.low)) {
            EXPECT_GE(panel->getY(), m.low);
            EXPECT_LE(panel->getY(), m.high);
        }
        EXPECT_EQ(g.removeHelpHeard(), m.heard);
        EXPECT_EQ(g.helpShown(), m.shown);
    }
    g.frame();
    for (int type : {556, 552, 554, 550, 566, 558, kText, kBack, kForward, kClose, kSketch1, kSketch2})
        EXPECT_TRUE(g.live(type).empty()) << type;
    // A long wait after the end shows that the closing is reported once and that no late task
    // reports it again.
    g.after(3000);
    EXPECT_EQ(g.removeHelpHeard(), 1);
}

TEST(HelpCarousel, APanelOnItsWayOutTakesNoMoreRequests) {
    // A close, then a second close and a browse while the group goes down.
    {
        HelpGame g;
        g.start();
        ActorPtr panel = g.open(566, 0);
        g.after(1000);
        panel->say("HelpDisplay_Code", "_customBlock_RemoveHelpDisplay");
        // At 550 ms the group is still on its way down, so the panel is live but busy, which the
        // next check confirms before more requests are sent.
        g.after(550);
        EXPECT_EQ(panel->say("HelpDisplay_Code", "_customBlock_GetMoving"), Value(true));
        panel->say("HelpDisplay_Code", "_customBlock_RemoveHelpDisplay");
        panel->say("HelpDisplay_Code", "_customBlock_MoveToNextHelp");
        g.after(3000);
        // A second close that got through could raise this count, and a browse that got through
        // would leave a new panel standing with no help around it.
        EXPECT_EQ(g.removeHelpHeard(), 1);
        EXPECT_TRUE(g.panels().empty()) << "no panel left behind";
        EXPECT_FALSE(g.helpShown());
    }
    // A browse, then another browse and a close while the old group goes aside.
    {
        HelpGame g;
        g.start();
        ActorPtr panel = g.open(566, 0);
        g.after(1000);
        panel->say("HelpDisplay_Code", "_customBlock_MoveToNextHelp");
        // The old group is still sliding aside and the next panel waits unmoved, so a second
        // browse accepted now would create another neighbour.
        g.after(550);
        panel->say("HelpDisplay_Code", "_customBlock_MoveToNextHelp");
        panel->say("HelpDisplay_Code", "_customBlock_RemoveHelpDisplay");
        g.after(1500);
        ASSERT_EQ(g.panels().size(), 1u) << "one panel, the one the first browse brought";
        EXPECT_EQ(g.typeOf(g.panels()[0]), 558);
        EXPECT_EQ(g.panels()[0]->getX(), 50);
        // The close sent during the hand-over is dropped, not kept for later: the new panel stands
        // and the level has heard nothing.
        EXPECT_EQ(g.removeHelpHeard(), 0);
        EXPECT_TRUE(g.helpShown());
    }
}

TEST(HelpCarousel, TheNextPanelLandsWhereTheFirstStoodHoweverSoonItIsAskedFor) {
    // A panel with few followers: busy until its opening move has ended,
    // not only its followers' part of it.
    HelpGame g;
    g.start();
    ActorPtr first = g.open(554, 4);
    // Holds the time at which the panel first reported itself still. The -1 keeps the loop
    // running, and if the panel stays busy up to 1200 ms it makes the check below fail.
    int accepted = -1;
    for (int t = 0; t <= 1200 && accepted < 0; t += 10) {
        // Asks first and sends in the same 10 ms step, so the browse arrives at the earliest
        // moment a caller could have it accepted. If the panel called itself still too soon, the
        // new one would take over a place short of 50.
        if (!g.help(first)->_moving) {
            first->say("HelpDisplay_Code", "_customBlock_MoveToNextHelp");
            accepted = t;
        }
        g.after(10);
    }
    EXPECT_GE(accepted, 800) << "the opening move lasts 0.8 s";
    g.after(1400);
    ASSERT_EQ(g.panels().size(), 1u);
    EXPECT_EQ(g.typeOf(g.panels()[0]), 550);
    EXPECT_EQ(g.panels()[0]->getX(), 50);
    EXPECT_EQ(g.panels()[0]->getY(), 50);
}

TEST(HelpCarousel, HelpShownAndTheHelpMusicLastAsLongAsTheHelp) {
    HelpGame g;
    g.start();
    EXPECT_FALSE(g.helpShown());
    ActorPtr panel = g.open(566, 0);
    EXPECT_TRUE(g.helpShown());
    // Held by reference, so the later checks read the channel's current clip and volume and not a
    // copy from the opening.
    const auto& loop = trelvox::testing::ScriptSounds::channel(25);
    ASSERT_TRUE(loop.currentClip);
    EXPECT_EQ(loop.currentClip->ID, 207);
    EXPECT_TRUE(loop.looping);
    EXPECT_EQ(g.playing(3), 205) << "the opening slide";
    g.after(1000);
    EXPECT_NEAR(loop.volume, 0.5, 1e-9) << "faded in to 50 % over a second";

    // Browsing keeps the loop as it is.
    panel->say("HelpDisplay_Code", "_customBlock_MoveToNextHelp");
    g.after(1500);
    ASSERT_EQ(g.panels().size(), 1u);
    EXPECT_NEAR(loop.volume, 0.5, 1e-9);
    EXPECT_TRUE(g.helpShown());

    g.panels()[0]->say("HelpDisplay_Code", "_customBlock_RemoveHelpDisplay");
    // One second after the request the group is gone and the flag is down, while the loop is still
    // audible. The music outlasts the panel, and only the further 1100 ms bring it to a stop.
    g.after(1000);
    EXPECT_FALSE(g.helpShown());
    EXPECT_LT(loop.volume, 0.5) << "fading out";
    EXPECT_GT(loop.volume, 0);
    g.after(1100);
    EXPECT_EQ(g.playing(25), -1) << "stopped once faded out";

    // The next help starts its music again.
    g.open(558, 0);
    EXPECT_TRUE(g.helpShown());
    ASSERT_TRUE(loop.currentClip);
    // The loop must come back on the same channel after it was stopped; a start skipped because it
    // had played before would leave no clip here.
    EXPECT_EQ(loop.currentClip->ID, 207);
}

TEST(HelpCarousel, APanelTypeInNeitherListIsShownLockedAndBrowsesNowhere) {
    HelpGame g;
    g.start();
    ActorPtr panel = g.open(kPrompt, 1);
    auto h = g.help(panel);
    g.after(1000);
    // 4 is the last index of the five virus panels, so every one of them counts as unlocked. The
    // panel is shown locked all the same, because its type has no place in either row.
    EXPECT_EQ(Script::getGameAttribute("MaxHelpV"), Value(4));
    auto glued = g.actors(h->_GluedActors);
    ASSERT_EQ(glued.size(), 5u);
    EXPECT_EQ(g.textOf(glued[2]), "") << "neither of the two unknown texts";
    EXPECT_EQ(g.textOf(glued[3]), "?");
    EXPECT_EQ(h->_ControlBack->alpha(), 1) << "no arrow is switched off";
    EXPECT_EQ(h->_ControlForwar->alpha(), 1);
    // Both arrows are active, so the clicks pass them and reach the panel, which finds no
    // neighbour for its type and has to stay still and free.
    g.click(*h->_ControlForwar);
    g.click(*h->_ControlBack);
    g.after(1500);
    EXPECT_EQ(g.panels(), std::vector<ActorPtr>{panel});
    EXPECT_FALSE(h->_moving);
    // Index 4 is the close button, after the two arrows, the empty text and the question mark.
    g.click(*glued[4]);
    g.after(700);
    EXPECT_TRUE(g.panels().empty());
    EXPECT_EQ(g.removeHelpHeard(), 1);
}

TEST(HelpCarousel, ABrowseToAPanelTheDataLacksLeavesTheHelpWhereItIs) {
    // The fixture is given 558, the panel that follows 566, as the one the data lacks, so the
    // browse below finds a neighbour in the row but cannot create it.
    HelpGame g({558});
    g.start();
    ActorPtr panel = g.open(566, 0);
    g.after(1000);
    panel->say("HelpDisplay_Code", "_customBlock_MoveToNextHelp");
    g.after(1500);
    EXPECT_EQ(g.panels(), std::vector<ActorPtr>{panel});
    EXPECT_EQ(panel->getX(), 50);
    // The failed browse must leave the panel free again. If it still counted as moving, the close
    // below would be refused and the help could not be left.
    EXPECT_FALSE(g.help(panel)->_moving);
    EXPECT_TRUE(g.helpShown());
    // It still closes, and the level hears of it.
    panel->say("HelpDisplay_Code", "_customBlock_RemoveHelpDisplay");
    g.after(700);
    EXPECT_EQ(g.removeHelpHeard(), 1);
    EXPECT_TRUE(g.panels().empty());
}

TEST(HelpCarousel, APanelKeepsItsOwnListsAndTheScratchListReachesNoSave) {
    HelpGame g;
    g.start();
    ActorPtr panel = g.open(566, 0);
    auto h = g.help(panel);
    g.after(1000);
    Value temp = Script::getGameAttribute("TempList");
    ASSERT_TRUE(temp.isList());
    // These compare the list references, not their contents: the attribute must not share a list
    // with the panel, even where the elements are equal.
    EXPECT_NE(temp.listRef(), h->_VirusExplanationsList);
    EXPECT_NE(temp.listRef(), h->_RulesExplanationsList);
    ASSERT_EQ(temp.listRef()->size(), 7u) << "the panel's init left the rules in it";

    // What a save point does to the scratch list, in place, leaves the panel's row whole.
    temp.listRef()->clear();
    // The clear above worked in place, so a shared list would be empty by now. Sizes 5 and 7 show
    // that the panel's lists are its own.
    EXPECT_EQ(h->_VirusExplanationsList->size(), 5u);
    EXPECT_EQ(h->_RulesExplanationsList->size(), 7u);
    // Unlike the scratch list, the current list is meant to be the same object as one of the two;
    // for 566 it is the virus list.
    EXPECT_TRUE(h->_CurrentExplanationsList == h->_VirusExplanationsList);

    // A save while the help is open: written whole, with an empty scratch list.
    panel->say("HelpDisplay_Code", "_customBlock_MoveToNextHelp");
    // The list was empty a moment ago. The browse creates the next panel at once, and its init
    // fills the list with the seven rules again, so the save below meets a full one.
    EXPECT_EQ(Script::getGameAttribute("TempList").listRef()->size(), 7u) << "the new panel's init";
    ASSERT_TRUE(g.saveProgress());
    trelvox::base::ValueMap saved = g.saved();
    ASSERT_TRUE(saved.get("TempList").isList());
    // The live list holds seven entries at this moment, yet the saved one is empty, while the
    // unlocked maximum beside it is written as it is.
    EXPECT_TRUE(saved.get("TempList").listRef()->empty());
    EXPECT_EQ(saved.get("MaxHelpV"), Value(4));
    g.after(1500);
    ASSERT_EQ(g.panels().size(), 1u);
    EXPECT_EQ(g.typeOf(g.panels()[0]), 558) << "the browse went on";
    EXPECT_EQ(g.help(g.panels()[0])->_RulesExplanationsList->size(), 7u);
}

// The blocks no code of the game sends, as other code may: a sideways
// move of the whole group, the directions, and fading the group.
TEST(HelpCarousel, TheGroupMovesSidewaysAndFadesAsAWhole) {
    HelpGame g;
    g.start();
    ActorPtr panel = g.open(552, 2);  // five followers
    g.after(1000);
    auto h = g.help(panel);
    const auto linked = g.actors(h->_LinkedActors);
    const auto glued = g.actors(h->_GluedActors);
    const double titleX = linked[0]->getX(), closeX = glued.back()->getX();

    panel->say("HelpDisplay_Code", "_customBlock_MoveAll", {Value(100), Value(0.3)});
    EXPECT_TRUE(h->_moving);
    // Sent while the first move runs. Had it been accepted, the panel would head for a place far
    // to the left instead of stopping at 50 + 100 = 150.
    panel->say("HelpDisplay_Code", "_customBlock_MoveAll", {Value(-500), Value(0.3)});  // refused
    g.after(320);
    // At 320 ms the 0.3 s move is over for the panel and its glued actors, which go along with it
    // without a delay.
    EXPECT_EQ(panel->getX(), 150);
    EXPECT_EQ(glued.back()->getX(), closeX + 100);
    EXPECT_TRUE(h->_moving) << "the last follower set out 100 ms after the panel";
    // Brings the time to 420 ms, past the last follower's end at 100 + 300 = 400 ms. Only then may
    // the group count as still.
    g.after(100);
    EXPECT_EQ(linked[0]->getX(), titleX + 100);
    EXPECT_EQ(linked[4]->getX(), 200);
    EXPECT_FALSE(h->_moving);

    struct Direction {
        double direction, x, y;
    };
    // 0 is up, 1 down, 2 left, and whatever matches none of these goes right: 3, but also 7 and
    // 2.5. The fraction is not cut down to 2, which would give -640.
    for (Direction d : {Direction{0, 0, -480}, Direction{1, 0, 480}, Direction{2, -640, 0}, Direction{3, 640, 0},
                        Direction{7, 640, 0}, Direction{2.5, 640, 0}}) {
        SCOPED_TRACE(d.direction);
        panel->say("HelpDisplay_Code", "_customBlock_SetTempXTempYFromDirection", {Value(d.direction)});
        EXPECT_EQ(h->_tempX, d.x);
        EXPECT_EQ(h->_tempY, d.y);
    }

    panel->say("HelpDisplay_Code", "_customBlock_FadeOutAll", {Value(0.2)});
    // Halfway through the 0.2 s the alpha is 0.5, so the fade is linear. The following 110 ms
    // carry it past its end.
    g.after(100);
    EXPECT_NEAR(panel->alpha(), 0.5, 1e-9);
    g.after(110);
    for (const auto* list : {&linked, &glued})
        for (const ActorPtr& a : *list) EXPECT_EQ(a->alpha(), 0);
    EXPECT_EQ(panel->alpha(), 0);
    // A duration of zero takes effect within the call: the full alpha is checked without letting
    // any time pass.
    panel->say("HelpDisplay_Code", "_customBlock_FadeInAll", {Value(0)});
    for (const auto* list : {&linked, &glued})
        for (const ActorPtr& a : *list) EXPECT_EQ(a->alpha(), 1);
    EXPECT_EQ(panel->alpha(), 1);
}

}  // namespace
