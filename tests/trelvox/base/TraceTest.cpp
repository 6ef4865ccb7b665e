/*
 * Checks the text of a trace line, the switch that silences tracing, and where lines go when
 * nothing captures them. Apart from the last test, each holds a TraceCapture and reads back what
 * was traced.
 */
#include "trelvox/base/Trace.h"

#include <gtest/gtest.h>

#include "support/TraceCapture.h"

namespace {

// The path is cut after its src folder; one without such a folder stays whole.
TEST(Trace, LineNamesSourceBelowSrcAndLine) {
    trelvox::testing::TraceCapture capture;
    trelvox::base::trace({"/home/x/work/src/trelvox/engine/Engine.hx.cpp", 12}, "hello");
    trelvox::base::trace({"relative.cpp", 3}, "there");
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0], "trelvox/engine/Engine.hx.cpp:12: hello");
    EXPECT_EQ(capture.lines()[1], "relative.cpp:3: there");
}

TEST(Trace, SilencedTracingDropsLines) {
    trelvox::testing::TraceCapture capture;
    trelvox::base::setTraceEnabled(false);
    TRACE("dropped");
    // The switch outlasts the test, so it has to be turned on again for those that follow.
    trelvox::base::setTraceEnabled(true);
    TRACE("kept");
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"kept"});
}

// A silenced trace must not pay for its message: the text is not even made.
TEST(Trace, SilencedTracingDoesNotFormatTheMessage) {
    trelvox::testing::TraceCapture capture;
    int formatted = 0;
    auto message = [&](int n) {
        ++formatted;
        return "step " + std::to_string(n);
    };
    for (bool enabled : {false, true, false}) {
        trelvox::base::setTraceEnabled(enabled);
        TRACE(message(formatted));
        // The enabled round makes both messages: the first gets 0 and raises the count to 1, the
        // second gets 1. The silenced rounds leave the count at 2.
        if (enabled) TRACE(message(formatted));  // also as the body of an if
    }
    trelvox::base::setTraceEnabled(true);
    EXPECT_EQ(formatted, 2);
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"step 0", "step 1"}));
}

TEST(Trace, StdoutFormat) {
    ::testing::internal::CaptureStdout();
    trelvox::base::trace({"a/src/x.cpp", 5}, "msg");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "x.cpp:5: msg\n");
}

}  // namespace
