/*
 * Checks how the game's data folder is chosen, created and used to build file paths. An explicit
 * override comes first, then XDG_DATA_HOME if it is an absolute path, then HOME. The override is
 * shared by the whole process, so the fixture clears it before and after each test, while
 * ScopedEnv puts changed environment variables back. Resolve gives the chosen path, and Get is the
 * call expected to create the folder and to fail when something blocks it.
 */
#include "platform/app/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/save/SaveTestSupport.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so it must outlive the object; the string literals used
    // here do.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : _name(name) {
        // Copied before the change, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An unset variable and an empty one are different states, so each is restored as it was.
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

class DataDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override { DataDirectory::ClearOverride(); }
    void TearDown() override { DataDirectory::ClearOverride(); }

    TempFolder _folder;
};

struct ResolveCase {
    const char* name;
    std::optional<std::string> overrideFolder;  // relative to the temp folder
    std::optional<std::string> xdgDataHome;     // "@" stands for the temp folder
    std::optional<std::string> home;
    std::string expected;  // relative to the temp folder
};

TEST_F(DataDirectoryTest, ChoosesOverrideThenXdgDataHomeThenHome) {
    const std::string root = _folder.path().string();
    const ResolveCase cases[] = {
        {"override wins", "mine", root + "/xdg", root + "/home", "mine"},
        {"xdg data home", std::nullopt, root + "/xdg", root + "/home", "xdg/idlemart"},
        {"home when xdg unset", std::nullopt, std::nullopt, root + "/home",
         "home/.local/share/idlemart"},
        {"home when xdg empty", std::nullopt, "", root + "/home", "home/.local/share/idlemart"},
        {"relative xdg is ignored", std::nullopt, "relative/xdg", root + "/home",
         "home/.local/share/idlemart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        // Drops the override left by the first case, which would otherwise win in all the later
        // ones.
        DataDirectory::ClearOverride();
        if (c.overrideFolder) DataDirectory::SetOverride(_folder / *c.overrideFolder);
        EXPECT_EQ(DataDirectory::Resolve(), _folder / c.expected);
    }
}

TEST_F(DataDirectoryTest, RelativeOverrideIsTakenFromTheCurrentFolder) {
    DataDirectory::SetOverride("some/../profile");
    // The path comes back absolute and normalised: "some/.." cancels out, though no folder "some"
    // has to exist.
    EXPECT_EQ(DataDirectory::Resolve(), fs::current_path() / "profile");
    EXPECT_THROW(DataDirectory::SetOverride(""), DataDirectoryError);
}

TEST_F(DataDirectoryTest, GetCreatesTheFolderOwnerOnly) {
    // Neither "deep" nor "xdg" exists yet, so the whole chain of parents has to be created.
    ScopedEnv xdg("XDG_DATA_HOME", _folder.path().string() + "/deep/xdg");
    const fs::path folder = DataDirectory::Get();
    EXPECT_EQ(folder, _folder / "deep/xdg/idlemart");
    ASSERT_TRUE(fs::is_directory(folder));
    // The mask leaves just the read, write and execute bits, which must be 0700.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(DataDirectory::SaveFile(), folder / "save.db");
    EXPECT_EQ(DataDirectory::File("transactions.json"), folder / "transactions.json");
}

TEST_F(DataDirectoryTest, AFileInTheWayIsAnError) {
    testing::WriteFileBytes(_folder / "taken", "x");
    DataDirectory::SetOverride(_folder / "taken");
    EXPECT_THROW(DataDirectory::Get(), DataDirectoryError);
}

TEST_F(DataDirectoryTest, FileAcceptsOnlyPlainNames) {
    DataDirectory::SetOverride(_folder.path());
    for (const char* name : {"", ".", "..", "../save.db", "a/b", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(DataDirectory::File(name), DataDirectoryError);
    }
    // The explicit length keeps the NUL inside the name; a plain literal would stop after "a".
    EXPECT_THROW(DataDirectory::File(std::string_view("a\0b", 3)), DataDirectoryError);
    // Leading dots are fine as long as the whole name is not "." or "..".
    EXPECT_EQ(DataDirectory::File("..save"), _folder / "..save");
}

}  // namespace
}  // namespace engine
