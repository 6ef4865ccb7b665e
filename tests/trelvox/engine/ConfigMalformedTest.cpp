// Configuration texts that are damaged or crafted: each ends in a
// ConfigError naming the file, and the loaded configuration stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "trelvox/engine/Config.h"

namespace {

using namespace trelvox::engine;

class ConfigMalformed : public ::testing::Test {
protected:
    void SetUp() override {
        savedDefines_ = Config::defines;
        // The "desktop" flag makes the loader go into config-desktop sections, which the nesting
        // test relies on. The good text is loaded with checking off.
        Config::defines = {{"desktop", "1"}};
        Config::reset();
        Config::loadFromString(R"({"stageWidth": 320, "gameScale": 2})", false, "good.json");
    }
    void TearDown() override {
        Config::defines = savedDefines_;
        Config::reset();
    }
    // Loads with change checking on, so a refused text that still left something behind could show
    // as a changed value or as a pending change. The state is checked after either outcome.
    void expectRefused(const std::string& text) {
        try {
            Config::loadFromString(text, true, "bad.json");
            ADD_FAILURE() << "loaded: " << text.substr(0, 120);
        } catch (const ConfigError& e) {
            EXPECT_EQ(e.file(), "bad.json");
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        }
        EXPECT_EQ(Config::stageWidth, 320);
        EXPECT_EQ(Config::gameScale, 2.0);
        EXPECT_FALSE(Config::hasPendingChanges());
    }
    std::map<std::string, std::string> savedDefines_;
};

TEST_F(ConfigMalformed, NumbersPastTheDoubleRangeAreRefused) {
    // All three lie beyond the largest double, about 1.8e308: two by their exponent, one by 400
    // plain digits. Each is tried as a typed field and as an array element under buildConfig.
    for (const std::string& number : {std::string("1e400"), std::string("-2e308"), std::string(400, '9')}) {
        SCOPED_TRACE(number.substr(0, 20));
        expectRefused(R"({"gameScale": )" + number + "}");
        expectRefused(R"({"buildConfig": {"a": [)" + number + "]}}");
    }
}

// Nesting this deep used to overflow the stack while the value was copied.
TEST_F(ConfigMalformed, DeepNestingIsRefused) {
    const int n = 100000;
    expectRefused(R"({"buildConfig": )" + std::string(n, '[') + std::string(n, ']') + "}");
    std::string keys, sections;
    // Each pass opens one object, so keys needs n + 1 closing braces, the last for the outer
    // object, and sections needs n around its innermost {}. With the braces balanced, only the
    // depth is left to refuse.
    for (int i = 0; i < n; ++i) {
        keys += R"({"a": )";
        sections += R"({"config-desktop": )";
    }
    expectRefused(R"({"keys": )" + keys + "[]" + std::string(n + 1, '}'));
    expectRefused(sections + "{}" + std::string(n, '}'));
}

TEST_F(ConfigMalformed, ModestNestingStillLoads) {
    // The depth limit must leave room for 200 nested arrays.
    const int n = 200;
    Config::loadFromString(R"({"stageWidth": 100, "buildConfig": )" + std::string(n, '[') + std::string(n, ']') + "}",
                           false, "deep.json");
    EXPECT_EQ(Config::stageWidth, 100);
    ASSERT_TRUE(Config::buildConfig.is_array());
}

}  // namespace
