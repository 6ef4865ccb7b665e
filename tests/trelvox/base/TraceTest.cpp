#include "trelvox/base/Trace.h"

#include <gtest/gtest.h>

#include "support/TraceCapture.h"

namespace {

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
    trelvox::base::setTraceEnabled(true);
    TRACE("kept");
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"kept"});
}

TEST(Trace, StdoutFormat) {
    ::testing::internal::CaptureStdout();
    trelvox::base::trace({"a/src/x.cpp", 5}, "msg");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "x.cpp:5: msg\n");
}

}  // namespace
