#include <gtest/gtest.h>
#include "trelvox/base/ListenerList.h"
TEST(ListenerList, Placeholder) { SUCCEED(); }
