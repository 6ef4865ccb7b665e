// The game's definitions of the story's behaviours against the classes: every
// attribute reaches a field, and every default the data names is the class's.
#include <gtest/gtest.h>

#include <set>

#include "StoryFixture.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/data/Data.h"

namespace {

using story_test::StoryGame;
using trelvox::base::Value;
using trelvox::behavior::ClassRegistry;

// Looks up each listed id in the loaded data, creates an instance of the class it names and checks
// the definition's attributes against that instance's member table.
TEST(StoryData, EveryDefinitionMatchesItsClass) {
    StoryGame g;
    g.startScene(R"("layers": [{"id": 0, "name": "Main"}])");
    g.start();
    const std::set<int> story = {179,   210,   286,   302,   331,   10097, 10316, 10330, 10335, 10338,
                                 10340, 10428, 10435, 10450, 10611, 10619, 10720, 10722, 10760, 20002,
                                 20005, 20079, 20102, 20103, 20104, 20123, 20124, 20126};
    int seen = 0;
    for (int id : story) {
        const auto def = trelvox::data::Data::get().behaviors.get(id);
        ASSERT_TRUE(def) << id;
        ++seen;
        SCOPED_TRACE(def->name);
        const ClassRegistry::Class* c = ClassRegistry::scripts().find(def->classname);
        ASSERT_TRUE(c) << def->classname;
        // The arguments are a zero and two nulls, so no real actor is involved. The test calls no
        // init itself, and the fields read further down hold what creation left in them.
        auto script = c->create({Value(0), Value(), Value()});
        ASSERT_TRUE(script);
        EXPECT_EQ(ClassRegistry::PREFIX + script->typeName(), def->classname);
        if (def->isEvent) {
            EXPECT_EQ(def->name, script->typeName()) << "an event script is named by its class";
        }
        for (const auto& [attrKey, a] : def->attributes) {
            SCOPED_TRACE(a->fieldName);
            // The data's field name need not be the member's own name, so it is translated before
            // the table is searched.
            const std::string field = script->toInternalName(a->fieldName);
            const auto* member = script->memberTable().find(field);
            ASSERT_TRUE(member && member->isField()) << "no field " << field;
            // An attribute without a default, or of type actor, is only checked for having a
            // field.
            if (a->value.isNull() || a->type == "actor") continue;
            // Numbers are compared with a tolerance: 0.1 kept in single precision reads back as
            // about 0.1000000015, which an exact comparison would reject.
            const Value inClass = script->getByName(field);
            // The data keeps fractions in single precision.
            if (inClass.isNumber() && a->value.isNumber())
                EXPECT_NEAR(inClass.asNumber(), a->value.asNumber(), 1e-6);
            else
                EXPECT_EQ(inClass.toString(), a->value.toString());
        }
    }
    EXPECT_EQ(seen, int(story.size()));
}

}  // namespace
