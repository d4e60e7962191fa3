// Descriptor ownership: closed once by its owner, handed on by moves, given up by Release.
#include "base/FileDescriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using orv::base::FileDescriptor;

bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(FileDescriptor, ClosesWhenItsOwnerGoesAndMovesHandOwnership) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int readEnd = fds[0];
    {
        FileDescriptor first(readEnd);
        FileDescriptor second(std::move(first));
        EXPECT_FALSE(first.Valid());
        EXPECT_TRUE(IsOpen(readEnd));
        FileDescriptor third;
        third = std::move(second);
        EXPECT_EQ(third.Get(), readEnd);
    }
    EXPECT_FALSE(IsOpen(readEnd));

    FileDescriptor writeEnd(fds[1]);
    const int raw = writeEnd.Release();
    EXPECT_FALSE(writeEnd.Valid());
    EXPECT_TRUE(IsOpen(raw));
    FileDescriptor again(raw);
    EXPECT_EQ(again.Close(), 0);
    EXPECT_FALSE(IsOpen(raw));
    EXPECT_EQ(again.Close(), 0);  // closing twice touches nothing
}

}  // namespace
