// The messages the game's scripts send by name, read from their sources:
// each must reach a member of a class that can receive it, since the engine
// drops a message no script has a member for. Then the reading itself, on
// small sources written by the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MessageSends.h"
#include "game/Scripts.h"
#include "support/TempFolder.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/MemberTable.h"
#include "trelvox/behavior/Script.h"

namespace {

namespace fs = std::filesystem;
using game::testing::MessageScan;
using game::testing::MessageSend;
using game::testing::SourceText;
using trelvox::base::Value;
using trelvox::behavior::ClassRegistry;
using trelvox::behavior::MemberTable;

// Root for both readings of the real game: scanMessages goes below it to its default folder
// src/game/scripts, and gameBehaviors to game/behaviors. The places given in failures are relative
// to it.
const fs::path kProject = TRELVOX_SOURCE_DIR;

// Shouted with no one to hear them: no class of the game answers these.
const std::set<std::string> kUnansweredOnPurpose = {
    // The syringe's three notes as it wins a medal.
    "_customEvent_StarDo",
    "_customEvent_StarRe",
    "_customEvent_StarMi",
    // The slide shows' projector, kept for scenes' data that may answer it.
    "_customEvent_SoundProjecteur",
};

// Every entry gets its own line end, so {"a", "b"} gives "a\nb\n" and an empty list gives "". The
// tests compare whole lists in this form: one failure then shows every finding at once, and order
// and duplicates count.
std::string lines(const std::vector<std::string>& all) {
    std::string out;
    for (const std::string& l : all) out += l + "\n";
    return out;
}

// One line for one send, such as "src/game/scripts/a/A.cpp:3 say Card_Hint _customBlock_One via
// sayToScene". The place is that of the message's text, not of the call, so a call spread over two
// lines gives the line on which the message stands.
std::string described(const MessageSend& s) {
    std::string out = s.message.where() + (s.shout ? " shout " : " say ");
    // The last name is told by its address, not its value, so two equal names would still be
    // parted by a bar. This needs b to stay a reference. A choice of A or B gives "A|B ", and a
    // shout, which has no behaviours, adds nothing.
    for (const SourceText& b : s.behaviors) out += b.value + (&b == &s.behaviors.back() ? " " : "|");
    return out + s.message.value + " via " + s.via;
}

// The sources are read on the first call only, and the tests of the game then share that one
// result, which they must not change.
const MessageScan& gameScan() {
    static const MessageScan scan = game::testing::scanMessages(kProject);
    return scan;
}

const ClassRegistry& gameClasses() {
    static const ClassRegistry registry = [] {
        ClassRegistry r;
        game::registerScripts(r);
        return r;
    }();
    return registry;
}

// Keyed by the name a say uses, with the class's full name as the value. strayMessages needs both
// steps, from behaviour to class and from class to members, to tell an unknown behaviour from an
// unregistered class.
const std::map<std::string, std::string>& gameBehaviors() {
    static const auto classes = game::testing::behaviorClasses(kProject / "game" / "behaviors");
    return classes;
}

TEST(GameMessages, EverySpeltMessageReachesAMemberOfItsReceiver) {
    const MessageScan& scan = gameScan();
    // An empty scan has no stray message either, so without this stop a wrong folder or a reading
    // that finds nothing would let the checks below pass.
    ASSERT_FALSE(scan.sends.empty()) << "the reading found no send";
    // A place the reading could not make out may hold a send that the next check never sees, so
    // one problem is enough to fail the test.
    EXPECT_EQ(lines(scan.problems), "");
    EXPECT_EQ(lines(game::testing::strayMessages(scan, gameBehaviors(), gameClasses(), kUnansweredOnPurpose)), "");
    // Distinct message names, counted apart from the sends, since one name may be sent from
    // several places.
    std::set<std::string> names;
    for (const MessageSend& s : scan.sends) names.insert(s.message.value);
    RecordProperty("sends", int(scan.sends.size()));
    RecordProperty("names", int(names.size()));
    // Names that are not spelt do not fail the test. Their number goes into the test report with
    // the others, where a rise shows that fewer sends are being checked.
    RecordProperty("unspelt", int(scan.unspelt.size()));
}

// Keeps the list of exceptions current. strayMessages passes over these names, so an entry no
// longer shouted, or one that a class has come to answer, would only hide later mistakes.
TEST(GameMessages, TheMessagesSentToNoOneOnPurposeAreSentAndAnsweredByNoClass) {
    std::set<std::string> sent;
    // Only shouts are gathered: a say of the same name does not keep an entry in the list.
    for (const MessageSend& s : gameScan().sends)
        if (s.shout) sent.insert(s.message.value);
    for (const std::string& name : kUnansweredOnPurpose) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(sent.count(name)) << "no script shouts it any more";
        EXPECT_FALSE(game::testing::anyClassHas(gameClasses(), name)) << "a class answers it now";
    }
}

// A name of a message outside the sends read is a member's declaration, or
// a send of a form the reading does not follow: either way a member's name.
TEST(GameMessages, EveryMessageNameOutsideTheSendsNamesAMember) {
    // These texts have no known receiver, so a member of any class is enough. A message sent to a
    // behaviour whose name is not spelt also lands here, which gives it at least this weaker
    // check.
    std::vector<std::string> nowhere;
    for (const SourceText& t : gameScan().loose)
        if (!game::testing::anyClassHas(gameClasses(), t.value))
            nowhere.push_back(t.where() + ": \"" + t.value + "\" names no member of any game class");
    EXPECT_EQ(lines(nowhere), "");
}

// ---- the reading, on sources of the tests ----

struct Sources {
    trelvox::testing::TempFolder root{"trelvox-messages"};
    void write(const std::string& path, const std::string& text) {
        // Repeats the project's layout below the temporary root, so that scanMessages finds the
        // files in its default folder and an include such as "game/scripts/kit/Kit.h" can be
        // matched to one of them.
        const fs::path p = root.path() / "src/game/scripts" / path;
        // An output stream does not create missing folders; without this step the file would not
        // open and nothing would be written.
        fs::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is complete
        // on disk before a scan reads it.
        std::ofstream(p) << text;
    }
};

TEST(MessageScan, ReadsEveryFormOfSend) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        // Expected results in the order the scan gives them. One call can stand in two lists:
        // sayToScene(_Behavior, "_customBlock_Three") is unspelt because of its behaviour, and its
        // message is loose because no send takes it.
        std::vector<std::string> sends, unspelt, loose;
    };
    const std::string at = "src/game/scripts/";
    const Case cases[] = {
        {"a say to the scene and to an actor, the behaviour a constant of an included header",
         {{"kit/Kit.h", "inline constexpr const char* HINT = \"Card_Hint\";\n"},
          {"a/A.cpp",
           "#include \"game/scripts/kit/Kit.h\"\n"
           "void f(Actor* actor) {\n"
           "    Script::sayToScene(HINT, \"_customBlock_One\");\n"
           "    actor->say(\"Other\",\n"
           "               \"_customBlock_Two\", {Value(1)});\n"
           "}\n"}},
         {at + "a/A.cpp:3 say Card_Hint _customBlock_One via sayToScene",
          at + "a/A.cpp:5 say Other _customBlock_Two via say"},
         {},
         {}},
        {"shouts of joined texts and of either text of a choice; comments and texts hold none",
         {{"a/A.cpp",
           "void f(bool b) {\n"
           "    shoutToScene(std::string(\"_customEvent_\") + \"Joined\");\n"
           "    shoutToScene(b ? \"_customEvent_Yes\"\n"
           "                   : \"_customEvent_No\");\n"
           "    // shoutToScene(\"_customEvent_Commented\");\n"
           "    /* shout(\"_customEvent_Commented\"); */\n"
           "    const char* text = R\"(shoutToScene(\"_customEvent_InAText\"))\";\n"
           "}\n"}},
         {at + "a/A.cpp:2 shout _customEvent_Joined via shoutToScene",
          at + "a/A.cpp:3 shout _customEvent_Yes via shoutToScene",
          at + "a/A.cpp:4 shout _customEvent_No via shoutToScene"},
         {},
         {}},
        {"functions that hand their parameters on send too, through one another and a lambda's capture",
         {{"kit/Helpers.h",
           "Value sayTo(Actor* actor, const std::string& behaviorName, const std::string& msg,\n"
           "            const ValueList& args = {});\n"},
          {"kit/Helpers.cpp",
           "#include \"game/scripts/kit/Helpers.h\"\n"
           "Value sayTo(Actor* actor, const std::string& behaviorName, const std::string& msg,\n"
           "            const ValueList& args) {\n"
           "    return actor ? actor->say(behaviorName, msg, args) : Value();\n"
           "}\n"},
          {"b/B.cpp",
           "#include \"game/scripts/kit/Helpers.h\"\n"
           "namespace {\n"
           "Value askManager(const char* msg) { return sayTo(manager(), \"Board_LevelManager\", msg); }\n"
           "double askNumber(const char* msg) { return number(askManager(msg)); }\n"
           "void later(Actor* a, const std::string& event) {\n"
           "    runLater(0, [event](TimedTask&) { Script::shoutToScene(event); });\n"
           "}\n"
           "}  // namespace\n"
           "void B::f() {\n"
           "    askNumber(\"_customBlock_Deep\");\n"
           "    later(actor, \"_customEvent_Later\");\n"
           "    sayTo(actor, \"Card_Hint\", \"_customBlock_Direct\", {Value(2)});\n"
           "}\n"}},
         {at + "b/B.cpp:10 say Board_LevelManager _customBlock_Deep via askNumber",
          at + "b/B.cpp:11 shout _customEvent_Later via later",
          at + "b/B.cpp:12 say Card_Hint _customBlock_Direct via sayTo"},
         {},
         {}},
        {"a helper is the one of the file, else the one its includes declare",
         {{"c/CKit.h", "bool ask(Actor* a, const char* behaviorName, const char* msg);\n"},
          {"c/CKit.cpp",
           "bool ask(Actor* a, const char* behaviorName, const char* msg) {\n"
           "    return flag(a->say(behaviorName, msg));\n"
           "}\n"},
          {"c/C.cpp",
           "#include \"CKit.h\"\n"
           "void g(Actor* a) { ask(a, \"Card_Hint\", \"_customBlock_IsOnBoard\"); }\n"},
          {"d/D.cpp",
           "namespace {\n"
           "void ask(const char* msg) { Script::shoutToScene(msg); }\n"
           "}\n"
           "void h() { ask(\"_customEvent_Local\"); }\n"}},
         {at + "c/C.cpp:2 say Card_Hint _customBlock_IsOnBoard via ask",
          at + "d/D.cpp:4 shout _customEvent_Local via ask"},
         {},
         {}},
        {"a variable given texts alone is read; a name made otherwise is unspelt",
         {{"a/A.cpp",
           "void f(int n, const std::string& name) {\n"
           "    const char* star = nullptr;\n"
           "    if (n == 1) star = \"_customBlock_One\";\n"
           "    else star = \"_customBlock_Two\";\n"
           "    Script::sayToScene(\"Syringe\", star);\n"
           "    std::string other = \"_customBlock_\" + name;\n"
           "    Script::sayToScene(\"Syringe\", other);\n"
           "    Script::shoutToScene(_Field);\n"
           "    Script::sayToScene(_Behavior, \"_customBlock_Three\");\n"
           "}\n"}},
         {at + "a/A.cpp:3 say Syringe _customBlock_One via sayToScene",
          at + "a/A.cpp:4 say Syringe _customBlock_Two via sayToScene"},
         {at + "a/A.cpp:7 sayToScene", at + "a/A.cpp:8 shoutToScene", at + "a/A.cpp:9 sayToScene"},
         {at + "a/A.cpp:9 _customBlock_Three"}},
        {"declarations are no sends, and names outside sends are kept apart",
         {{"a/A.h",
           "class A : public ActorScript {\n"
           "    trelvox::base::Value shout(const std::string& msg, const ValueList& args = {});\n"
           "};\n"},
          {"a/A.cpp",
           "const MemberTable& A::table() {\n"
           "    m.method(\"_customBlock_Declared\", &A::declared);\n"
           "    return m;\n"
           "}\n"
           "const char* kList[] = {\"_customEvent_InAList\"};\n"}},
         {},
         {},
         {at + "a/A.cpp:2 _customBlock_Declared", at + "a/A.cpp:5 _customEvent_InAList"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that a helper or constant written for one case cannot be
        // found by the next.
        Sources src;
        for (const auto& [path, text] : c.files) src.write(path, text);
        const MessageScan scan = game::testing::scanMessages(src.root.path());
        std::vector<std::string> sends, unspelt, loose;
        for (const MessageSend& s : scan.sends) sends.push_back(described(s));
        // For an unspelt call the value is the function called, as in "a/A.cpp:8 shoutToScene";
        // for a loose text it is the text itself.
        for (const SourceText& t : scan.unspelt) unspelt.push_back(t.where() + " " + t.value);
        for (const SourceText& t : scan.loose) loose.push_back(t.where() + " " + t.value);
        EXPECT_EQ(lines(sends), lines(c.sends));
        EXPECT_EQ(lines(unspelt), lines(c.unspelt));
        EXPECT_EQ(lines(loose), lines(c.loose));
        // Holds for all the cases: none of these forms may be reported as something the reading
        // could not make out.
        EXPECT_EQ(lines(scan.problems), "");
    }
}

// A class of the test with the members given: methods, and a field.
void addClass(ClassRegistry& registry, const std::string& name, const std::vector<std::string>& methods,
              const std::string& field = "") {
    // Owns the tables until the program ends, since the registry is given only a plain pointer.
    // Holding them by unique_ptr keeps each table at its address when the vector grows.
    static std::vector<std::unique_ptr<MemberTable>> tables;
    // Built on Script's own table, so inherited members count as well: the test below sends "init"
    // to Card_Hint and expects no report, though addClass was never given that name.
    auto table = std::make_unique<MemberTable>(&trelvox::behavior::Script::table());
    for (const std::string& m : methods)
        table->call(m, [](trelvox::behavior::Script&, const auto&) { return Value(); });
    // An empty name means no field. Otherwise the field is entered with a getter and a setter that
    // do nothing, enough for a message with a field's name to find a member.
    if (!field.empty())
        table->custom({field,
                       [](trelvox::behavior::Script&) { return Value(); },
                       [](trelvox::behavior::Script&, const Value&) {},
                       {}});
    // The factory returns null because these classes are only looked up, never created. The
    // pointer has to be taken before the table is moved into the list, after which the local one
    // is empty.
    registry.add(
        name, [](const trelvox::base::ValueList&) { return nullptr; }, table.get());
    tables.push_back(std::move(table));
}

TEST(MessageScan, ReportsEverySendThatReachesNoMember) {
    Sources src;
    src.write("a/A.cpp",
              "void f(Actor* a) {\n"
              "    a->say(\"Card_Hint\", \"_customBlock_Known\");\n"
              "    a->say(\"Card_Hint\", \"_customBlock_Knwon\");\n"
              "    a->say(\"Card_Hint\", \"_Field\");\n"
              "    a->say(\"Card_Hint\", \"init\");\n"
              "    a->say(\"Card_Hnit\", \"_customBlock_Known\");\n"
              "    a->say(\"Ghost\", \"_customBlock_Known\");\n"
              "    Script::shoutToScene(\"_customEvent_Click\");\n"
              "    Script::shoutToScene(\"_customEvent_Clikc\");\n"
              "    Script::shoutToScene(\"_customEvent_Ping\");\n"
              "    a->say(\"Sound_Manager\", \"_customBlock_Known\");\n"
              "    a->say(n ? \"Card_Hint\" : \"Sound_Manager\", \"_customEvent_Click\");\n"
              "}\n");
    ClassRegistry registry;
    // Registered under the short name, while the behaviours below give "scripts.Hint"; the lookup
    // has to match the two.
    addClass(registry, "Hint", {"_customBlock_Known"}, "_Field");
    addClass(registry, "Sound", {"_customEvent_Click"});
    // Ghost is a defined behaviour whose class was never registered, while the misspelt Card_Hnit
    // is absent from this map. The two must give different messages.
    const std::map<std::string, std::string> behaviors = {
        {"Card_Hint", "scripts.Hint"}, {"Sound_Manager", "scripts.Sound"}, {"Ghost", "scripts.Unregistered"}};
    const std::string a = "src/game/scripts/a/A.cpp:";
    EXPECT_EQ(lines(game::testing::strayMessages(game::testing::scanMessages(src.root.path()), behaviors, registry,
                                                 {"_customEvent_Ping"})),
              lines({
                  a + "3: say \"_customBlock_Knwon\" to \"Card_Hint\" (say): its class scripts.Hint has no such member",
                  a + "6: say \"_customBlock_Known\" to \"Card_Hnit\" (say): the game defines no such behaviour",
                  a + "7: say \"_customBlock_Known\" to \"Ghost\" (say): its class scripts.Unregistered is not "
                      "registered",
                  a + "9: shout \"_customEvent_Clikc\" (shoutToScene): no game class has such a member",
                  a + "11: say \"_customBlock_Known\" to \"Sound_Manager\" (say): its class scripts.Sound has no such "
                      "member",
                  a + "12: say \"_customEvent_Click\" to \"Card_Hint\" (say): its class scripts.Hint has no such "
                      "member",
              }));
}

}  // namespace
