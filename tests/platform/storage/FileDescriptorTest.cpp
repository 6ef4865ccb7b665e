// A descriptor held by FileDescriptor is closed when the holder goes.
#include "platform/storage/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>

namespace {

using platform::storage::FileDescriptor;

TEST(FileDescriptor, ClosesWhatItHoldsAtTheEndOfItsScope) {
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        FileDescriptor held(fd);
        EXPECT_EQ(held.get(), fd);
        EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "open while held";
    }
    errno = 0;
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
