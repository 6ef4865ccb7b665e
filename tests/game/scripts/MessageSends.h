#pragma once

// The messages the game's scripts send by name, read from their sources, and
// the check that each reaches a member of a class that can receive it.
//
// A send is a call of sayToScene, shoutToScene, an actor's say or shout, or
// of any function of the sources that hands one of its parameters on to a
// send as the message or the behaviour (sayTo, shoutTo, the folders' ask...
// helpers), found by following the calls. A name is read where the sources
// spell it: a text, texts joined with +, either text of a ?:, a constant, or
// a local variable given only texts. Any other name is unspelt and not
// checked.
//
//   MessageScan scan = scanMessages(TRELVOX_SOURCE_DIR);
//   auto stray = strayMessages(scan, behaviorClasses(dir / "game/behaviors"), registry, {"_customEvent_Ping"});

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace trelvox::behavior {
class ClassRegistry;
}

namespace game::testing {

// A text the sources give, and where.
struct SourceText {
    std::string value;
    std::string file;  // below the project: "src/game/scripts/..."
    int line = 0;
    std::string where() const { return file + ":" + std::to_string(line); }
};

// One message name sent: a say to the behaviour of one of the names (more
// than one when the name is chosen among texts), or a shout.
struct MessageSend {
    bool shout = false;
    std::vector<SourceText> behaviors;
    SourceText message;
    std::string via;  // the function called where the name is given
};

struct MessageScan {
    std::vector<MessageSend> sends;
    // Calls that send a message or say to a behaviour whose name the sources
    // do not spell (a field, an entry of a list): what was called, and where.
    std::vector<SourceText> unspelt;
    // Texts of the form of a message name ("_customBlock_..." or
    // "_customEvent_...") that no send above takes: a declaration of a
    // member, or a form of send the reading does not know.
    std::vector<SourceText> loose;
    // What the reading could not make out, as "file:line: what".
    std::vector<std::string> problems;
};

// Reads every .h and .cpp below projectRoot/folder.
MessageScan scanMessages(const std::filesystem::path& projectRoot, const std::string& folder = "src/game/scripts");

// The behaviours that behaviors/**/*.json of a game's sources define: name
// to the full name of its class.
std::map<std::string, std::string> behaviorClasses(const std::filesystem::path& behaviorsFolder);

// Whether a class of the registry has a member of that name.
bool anyClassHas(const trelvox::behavior::ClassRegistry& registry, const std::string& member);

// Every send that reaches no member, as "file:line: what": a say needs a
// member of the class of the behaviour it names, a shout a member of any
// class. The names sent to no one on purpose are left out.
std::vector<std::string> strayMessages(const MessageScan& scan, const std::map<std::string, std::string>& behaviorClass,
                                       const trelvox::behavior::ClassRegistry& registry,
                                       const std::set<std::string>& unansweredOnPurpose);

}  // namespace game::testing
