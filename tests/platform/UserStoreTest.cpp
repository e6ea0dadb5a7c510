/*
 * Exercises the file-backed user store. Values written under a key path and a name read back byte
 * for byte and replace earlier ones. They land in files private to the user, with no ".new"
 * sibling left behind. Any key or name that is empty, has an empty component, or could step
 * outside the root is refused by validation, write and read alike. The default root comes from
 * XDG_CONFIG_HOME when that is absolute, else from HOME.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/UserStore.h"
#include "support/TempFolder.h"

namespace {

class UserStore : public ::testing::Test {
protected:
    TTempFolder Temp{"store"};
    std::string Base = Temp.Path();
    // Neither directory level exists, so the first successful write must create both.
    std::string Root = Base + "/config/tarnel";  // neither level exists yet
};

TEST_F(UserStore, ValuesReadBackAndReplace) {
    EXPECT_FALSE(Platform::ReadUserStoreFile(Root, "Software/TarnelR", "SNI").has_value());
    const std::vector<uint8_t> first = {0, 1, 2, 255, 0};
    // The value holds zero bytes and 255, so the store has to keep raw binary, not text.
    ASSERT_TRUE(Platform::WriteUserStoreFile(Root, "Software/TarnelR", "SNI", first));
    EXPECT_EQ(Platform::ReadUserStoreFile(Root, "Software/TarnelR", "SNI"), first);
    ASSERT_TRUE(Platform::WriteUserStoreFile(Root, "Software/TarnelR", "SNI", {9}));
    EXPECT_EQ(Platform::ReadUserStoreFile(Root, "Software/TarnelR", "SNI"), std::vector<uint8_t>{9});
    // Private to the user.
    struct stat st {};
    ASSERT_EQ(::stat((Root + "/Software/TarnelR/SNI").c_str(), &st), 0);
    // Group and other permission bits must all be clear.
    EXPECT_EQ(st.st_mode & 077, 0u);
    // After the replacing write no ".new" file may remain beside the value.
    EXPECT_FALSE(std::filesystem::exists(Root + "/Software/TarnelR/SNI.new"));
}

TEST_F(UserStore, PathsThatLeaveTheStoreAreRefused) {
    struct Case {
        const char* key;
        const char* name;
    } cases[] = {{"Software/..", "SNI"}, {"../outside", "SNI"}, {"Software//TarnelR", "SNI"},
                 {"Software", ".."},     {"Software", "a/b"},   {"", "SNI"},
                 {"Software", ""},       {"Soft\\ware", "SNI"}};
    // The cases cover "..", empty components from "//" or empty strings, a separator inside the
    // name, and a backslash.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " | " + c.name);
        EXPECT_FALSE(Platform::ValidUserStorePath(c.key, c.name));
        EXPECT_FALSE(Platform::WriteUserStoreFile(Root, c.key, c.name, {1}));
        EXPECT_FALSE(Platform::ReadUserStoreFile(Root, c.key, c.name).has_value());
    }
    // The "../outside" case, resolved from the root, would have landed here; it must not exist.
    EXPECT_FALSE(std::filesystem::exists(Base + "/config/outside"));
}

TEST_F(UserStore, UnwritableRootFails) {
    std::filesystem::create_directories(Base + "/config");
    ::chmod((Base + "/config").c_str(), 0500);
    // Root passes permission checks, so the write could succeed and the expectation would be
    // meaningless.
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
    EXPECT_FALSE(Platform::WriteUserStoreFile(Root, "Software/TarnelR", "SNI", {1}));
}

TEST_F(UserStore, RootFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    // An absolute XDG_CONFIG_HOME is used as is, with "/tarnel" appended.
    EXPECT_EQ(Platform::DefaultUserStoreRoot(), "/somewhere/config/tarnel");
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1);  // not absolute: ignored
    const char* home = std::getenv("HOME");
    // A relative XDG_CONFIG_HOME falls back to HOME plus "/.config/tarnel"; this is only checked
    // when HOME is itself absolute.
    if (home != nullptr && home[0] == '/') {
        EXPECT_EQ(Platform::DefaultUserStoreRoot(), std::string(home) + "/.config/tarnel");
    }
    // Restores the variable so later tests see the original environment.
    if (saved) {
        ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
