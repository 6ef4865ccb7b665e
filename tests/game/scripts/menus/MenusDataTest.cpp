// The menus' behaviour definitions against their classes: each names a
// class that is written (no stand-in), of its kind, under the id its name
// gives, and each attribute reaches a field that starts at its default.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "MenusFixture.h"
#include "game/Scripts.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::ClassRegistry;

// The id a behaviour of that class must have.
int expectedID(const std::string& cls) {
    std::smatch m;
    if (std::regex_match(cls, m, std::regex(R"(Design_(\d+)_(\d+)_\w+)"))) return std::stoi(m[1]);
    if (std::regex_match(cls, m, std::regex(R"(ActorEvents_(\d+))"))) return 10000 + std::stoi(m[1]);
    if (std::regex_match(cls, m, std::regex(R"(SceneEvents_(\d+))"))) return 20000 + std::stoi(m[1]);
    return -1;
}

Value fromJson(const nlohmann::json& j) {
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number_integer()) return Value(j.get<int>());
    if (j.is_number()) return Value(j.get<double>());
    if (j.is_string()) return Value(j.get<std::string>());
    return {};
}

TEST(MenusData, EveryDefinitionMatchesItsClass) {
    const auto defs = nlohmann::json::parse(menus_test::readSource("game/behaviors/menus.json"), nullptr, true, true);
    ClassRegistry registry;
    game::registerScripts(registry);
    ASSERT_GT(defs["behaviors"].size(), 0u);
    for (const auto& def : defs["behaviors"]) {
        const std::string full = def["class"];
        const std::string cls = full.substr(std::string("scripts.").size());
        SCOPED_TRACE(cls);
        EXPECT_EQ(def["id"].get<int>(), expectedID(cls));
        const bool event = def.value("event", false);
        const bool eventScript = cls.rfind("Design_", 0) != 0;
        // The engine sets no attribute of an "event": true definition: the
        // title's event script takes its version text from the data.
        const bool takesValues = cls == "SceneEvents_3";
        EXPECT_EQ(event, eventScript && !takesValues) << "event scripts, and only they, are events";
        if (eventScript) {
            EXPECT_EQ(def["name"], cls) << "an event script goes by its class name";
        }

        const ClassRegistry::Class* c = registry.find(full);
        ASSERT_TRUE(c);
        auto script = c->create({Value(0), Value(), Value()});
        ASSERT_TRUE(script);
        EXPECT_FALSE(dynamic_cast<game::testing::StubState*>(script.get())) << "a stand-in";
        EXPECT_EQ(script->typeName(), cls);
        const bool actor = dynamic_cast<trelvox::behavior::ActorScript*>(script.get()) != nullptr;
        EXPECT_EQ(def["type"] == "actor", actor);

        const auto fields = script->fieldNames();
        for (const auto& attribute : def.value("attributes", nlohmann::json::array())) {
            const std::string name = attribute["name"];
            SCOPED_TRACE(name);
            const std::string field = script->toInternalName(name);
            EXPECT_NE(std::find(fields.begin(), fields.end(), field), fields.end()) << field;
            if (attribute.contains("default")) {
                EXPECT_EQ(script->getByName(field), fromJson(attribute["default"]));
            }
        }
    }
}

// A class's table is built when it is first asked for, not at registration:
// each must still build (no member named twice) and be the table its
// scripts answer by name with.
TEST(MenusData, EveryClassHasTheTableItsScriptsUse) {
    ClassRegistry registry;
    game::registerScripts(registry);
    ASSERT_GT(registry.size(), 0u);
    for (const auto& [name, cls] : registry.classes()) {
        SCOPED_TRACE(name);
        const trelvox::behavior::MemberTable* table = nullptr;
        EXPECT_NO_THROW(table = cls.members());
        ASSERT_TRUE(table);
        auto script = cls.create({Value(0), Value(), Value()});
        ASSERT_TRUE(script);
        EXPECT_EQ(&script->memberTable(), table);
    }
}

}  // namespace
