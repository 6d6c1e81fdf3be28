// Side programs are named by their full path in the program folder.
#include "app/ProgramFolderFile.h"

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/win/UnicodeCodec.h"

namespace {

TEST(ProgramFolderFileTest, NamesTheFileBesideTheRunningExecutable) {
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string folder(self);
    folder.erase(folder.rfind('/') + 1);
    EXPECT_EQ(ProgramFolderFile(L"ZirnUp"), platform::Utf8ToWide(folder + "ZirnUp"));
}

}  // namespace
