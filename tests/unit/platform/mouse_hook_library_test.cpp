#include "platform/mouse_hook_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace pictaro {
namespace {

TEST(MouseHookLibrary, AMissingLibraryMeansNoHook) {
  EXPECT_EQ(MouseHookLibrary::Load("/nonexistent-pictaro/qvmmousehook.so"), nullptr);
}

TEST(MouseHookLibrary, ALibraryWithoutTheEntryPointsCountsAsMissing) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&dlopen), &info), 0);
  ASSERT_NE(info.dli_fname, nullptr);
  const std::string libraryWithoutHooks = info.dli_fname;  // the C library
  ASSERT_NE(libraryWithoutHooks.find('/'), std::string::npos);
  EXPECT_EQ(MouseHookLibrary::Load(libraryWithoutHooks), nullptr);
}

}  // namespace
}  // namespace pictaro
