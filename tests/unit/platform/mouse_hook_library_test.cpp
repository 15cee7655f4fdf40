/*
 * Checks that MouseHookLibrary::Load returns null and explains why in the failure text, both for a
 * path that does not exist and for a real shared library that lacks SetHook and DelHook.
 */
#include "platform/mouse_hook_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace pictaro {
namespace {

TEST(MouseHookLibrary, AMissingLibraryMeansNoHook) {
  std::string failure;
  EXPECT_EQ(MouseHookLibrary::Load("/nonexistent-pictaro/qvmmousehook.so", &failure), nullptr);
  EXPECT_NE(failure.find("/nonexistent-pictaro/qvmmousehook.so"), std::string::npos) << failure;
}

TEST(MouseHookLibrary, ALibraryWithoutTheEntryPointsCountsAsMissing) {
  Dl_info info{};
  // dladdr on dlopen's address gives the path of a library that surely loads, without writing any
  // path into the test.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&dlopen), &info), 0);
  ASSERT_NE(info.dli_fname, nullptr);
  const std::string libraryWithoutHooks = info.dli_fname;  // the C library
  ASSERT_NE(libraryWithoutHooks.find('/'), std::string::npos);
  std::string failure;
  EXPECT_EQ(MouseHookLibrary::Load(libraryWithoutHooks, &failure), nullptr);
  EXPECT_EQ(failure, libraryWithoutHooks + ": no SetHook and DelHook in it");
}

}  // namespace
}  // namespace pictaro
