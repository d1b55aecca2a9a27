/*
 * Checks how Resources turns a name into a file or its text under one root folder, and how the
 * assets folder itself is located. The tests build real folder trees in a fresh temporary
 * directory and then ask Resources what it finds there. The root is the "assets" folder inside
 * that directory, so a file placed beside it counts as outside. Log echo is off while a test runs,
 * and the warnings for refused paths are counted through a sink.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "support/ScopedEnv.h"

namespace engine {
namespace {

using testsupport::ScopedEnv;

namespace fs = std::filesystem;

// Must be built while a test is running, because current_test_info() returns null otherwise. As a
// fixture member it is, since gtest makes a new fixture for each test.
class TempDir {
public:
    TempDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterized tests have slashes in their names, which would turn into nested folders:
        // "Files/LoadTextOrderTest" becomes "Files_LoadTextOrderTest".
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps test processes that run side by side apart, the test name keeps the
        // tests of one process apart.
        path_ = fs::temp_directory_path() / ("glimmer-res-" + std::to_string(::getpid()) + "-" + name);
        // Process ids are reused, so a folder left by a run that crashed may have this very name.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The overload with an error code does not throw on failure; an exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // Binary mode keeps "\r\n" and zero bytes as they are. The unnamed stream closes at the end of
    // this statement, so the text is on disk before a test reads it.
    std::ofstream(file, std::ios::binary) << text;
}


class ResourcesTest : public testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }

    // Only names the folder. It comes into being with the first writeFile() below it, so a test
    // that writes nothing runs with no root at all.
    fs::path root() const { return dir_.path() / "assets"; }

    TempDir dir_;
};

struct LookupCase {
    const char* name;
    std::vector<const char*> present;  // files under Levels/, each holding its own name
    const char* expected;              // nullptr: nothing found
};

class LoadTextOrderTest : public ResourcesTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(LoadTextOrderTest, PrefersTxtThenJsonThenBareName) {
    for (const char* file : GetParam().present) writeFile(root() / "Levels" / file, file);
    Resources resources(root());
    std::optional<std::string> text = resources.loadText("Levels/27");
    if (GetParam().expected) {
        // Stops here when nothing was found, since the next line reads the optional's value.
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, GetParam().expected);
    } else {
        EXPECT_FALSE(text.has_value());
    }
}

// The first three cases take away the winner one at a time. The others must find nothing: .xml is
// not among the extensions tried, 28.txt is another name, and with "None" even the Levels folder
// is absent. The lambda turns each case's name into the test's suffix, which gtest wants made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadTextOrderTest,
    testing::Values(LookupCase{"AllThree", {"27.txt", "27.json", "27"}, "27.txt"},
                    LookupCase{"JsonAndBare", {"27.json", "27"}, "27.json"},
                    LookupCase{"BareOnly", {"27"}, "27"},
                    LookupCase{"OtherExtensionOnly", {"27.xml"}, nullptr},
                    LookupCase{"OtherLevelOnly", {"28.txt"}, nullptr},
                    LookupCase{"None", {}, nullptr}),
    [](const testing::TestParamInfo<LookupCase>& p) { return std::string(p.param.name); });

TEST_F(ResourcesTest, LoadTextReadsBytesExactly) {
    // The length is given because the text has a zero byte: 10 bytes for the first line, 9 for the
    // second, the zero, and 6 for "binary" make 26. Without it the string would end after 19.
    const std::string content = std::string("line one\r\nline two\n\0binary", 26);
    writeFile(root() / "LevelEditorBase.json", content);
    Resources resources(root());
    EXPECT_EQ(resources.loadText("LevelEditorBase"), content);
    EXPECT_EQ(resources.root(), root());
}

TEST_F(ResourcesTest, FolderWithTheBareNameIsNotAResource) {
    fs::create_directories(root() / "Prefabs" / "TargetStar");
    Resources resources(root());
    EXPECT_FALSE(resources.loadText("Prefabs/TargetStar").has_value());
    // An empty extension leaves the name as it is, so the candidate is the folder itself.
    EXPECT_FALSE(resources.findFile("Prefabs/TargetStar", {""}).has_value());
}

TEST_F(ResourcesTest, FindFileTriesExtensionsInTheOrderGiven) {
    writeFile(root() / "art" / "ball_red.svg", "svg");
    writeFile(root() / "art" / "ball_red.png", "png");
    writeFile(root() / "art" / "ball_blue.png", "png");
    Resources resources(root());
    EXPECT_EQ(resources.findFile("art/ball_red", {".svg", ".png"}), root() / "art" / "ball_red.svg");
    // The same two files with the list reversed: the caller's order decides, not the order on
    // disk.
    EXPECT_EQ(resources.findFile("art/ball_red", {".png", ".svg"}), root() / "art" / "ball_red.png");
    EXPECT_EQ(resources.findFile("art/ball_blue", {".svg", ".png"}), root() / "art" / "ball_blue.png");
    EXPECT_FALSE(resources.findFile("art/ball_green", {".svg", ".png"}).has_value());
    // With no extensions there are no candidates, not even the bare name.
    EXPECT_FALSE(resources.findFile("art/ball_red", {}).has_value());
}

TEST_F(ResourcesTest, OverrideTakesPrecedenceForItsPathOnly) {
    writeFile(root() / "Levels" / "27.txt", "packaged 27");
    writeFile(root() / "Levels" / "28.txt", "packaged 28");
    Resources resources(root());
    resources.overrideText("Levels/27", "from the command line");
    // An override needs no file behind it.
    resources.overrideText("Levels/99", "a level that is not packaged");
    EXPECT_EQ(resources.loadText("Levels/27"), "from the command line");
    EXPECT_EQ(resources.loadText("Levels/99"), "a level that is not packaged");
    EXPECT_EQ(resources.loadText("Levels/28"), "packaged 28");
    resources.overrideText("Levels/27", "replaced again");
    EXPECT_EQ(resources.loadText("Levels/27"), "replaced again");
}

TEST_F(ResourcesTest, MissingRootFindsNothing) {
    Resources resources(dir_.path() / "no-such-folder");
    EXPECT_FALSE(resources.loadText("Levels/1").has_value());
    EXPECT_FALSE(resources.findFile("art/ball_red", {".svg"}).has_value());
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRejectedWithAWarning) {
    // The file really exists, so "../secret" with .txt added would be found if the path were not
    // refused.
    writeFile(dir_.path() / "secret.txt", "outside");
    writeFile(root() / "inside.txt", "inside");
    // The absolute path matters because joining it to the root with operator/ would drop the root.
    // Backslashes are refused even in "Levels\27", which stays inside. The string with a zero byte
    // needs its length, 6 + 1 + 12 = 19; cut at the zero it would be "inside", which has a file.
    const std::string escapes[] = {
        "../secret",
        "Levels/../../secret",
        "..",
        (dir_.path() / "secret").string(),
        "..\\secret",
        "Levels\\27",
        std::string("inside\0../../secret", 19),
        "",
    };
    Resources resources(root());
    for (const std::string& path : escapes) {
        std::vector<std::string> warnings;
        // The sink refers to this round's warnings, so it has to be removed before they go out of
        // scope. The text arrives as a view and is copied into the vector.
        int sink = Log::addSink([&](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) warnings.emplace_back(text);
        });
        EXPECT_FALSE(resources.loadText(path).has_value()) << path;
        EXPECT_FALSE(resources.findFile(path, {".txt", ""}).has_value()) << path;
        Log::removeSink(sink);
        // One warning from loadText and one from findFile. A warning for each extension tried
        // would give more than 2.
        EXPECT_EQ(warnings.size(), 2u) << path;
    }
}

TEST_F(ResourcesTest, SafePathsAreAccepted) {
    // Only a whole component ".." leaves a folder; "a..b" and "..27" merely have dots in their
    // names.
    for (const char* path : {"Levels/27", "a..b/c", "./inside", "Levels/..27", "dir/"})
        EXPECT_TRUE(Resources::isSafePath(path)) << path;
    writeFile(root() / "a..b" / "c.txt", "dots in a name");
    EXPECT_EQ(Resources(root()).loadText("a..b/c"), "dots in a name");
}

TEST_F(ResourcesTest, LocateAssetsPrefersTheEnvironmentVariable) {
    // The folder has to exist, or the variable would be ignored.
    fs::create_directories(root());
    ScopedEnv env("GLIMMER_ASSETS", root().c_str());
    EXPECT_EQ(Resources::locateAssets("/nowhere/bin/glimmer-pop"), root());
}

struct LocateCase {
    const char* name;
    std::vector<const char*> folders;  // created relative to <tmp>/bin, where the executable is
    const char* expected;              // relative to <tmp>/bin
};

class LocateAssetsTest : public ResourcesTest, public testing::WithParamInterface<LocateCase> {};

TEST_P(LocateAssetsTest, FindsTheFirstCandidateNextToTheExecutable) {
    const fs::path bin = dir_.path() / "bin";
    fs::create_directories(bin);
    // Paths such as "../assets" are resolved through bin, which is why bin is created first. The
    // executable itself is never made; only its path is passed on.
    for (const char* folder : GetParam().folders) fs::create_directories(bin / folder);
    // A variable naming a missing folder is ignored.
    ScopedEnv env("GLIMMER_ASSETS", (dir_.path() / "missing").c_str());
    fs::path found = Resources::locateAssets((bin / "glimmer-pop").c_str());
    // Compares the folders themselves and not their spelling, since bin/../assets and the same
    // folder written without ".." are different paths.
    EXPECT_TRUE(fs::equivalent(found, bin / GetParam().expected)) << found;
}

// Each case creates its expected folder together with those of lower rank, so the order is tested
// as well as the places.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LocateAssetsTest,
    testing::Values(LocateCase{"Installed", {"../share/glimmer-pop/assets", "assets", "../assets"},
                               "../share/glimmer-pop/assets"},
                    LocateCase{"BesideExecutable", {"assets", "../assets"}, "assets"},
                    LocateCase{"ParentFolder", {"../assets"}, "../assets"}),
    [](const testing::TestParamInfo<LocateCase>& p) { return std::string(p.param.name); });

TEST_F(ResourcesTest, LocateAssetsFallsBackToTheSourceTree) {
    const fs::path bin = dir_.path() / "bin";
    fs::create_directories(bin);
    // Neither the variable nor a folder around bin offers a candidate here, which leaves the last
    // resort.
    ScopedEnv env("GLIMMER_ASSETS", nullptr);
#ifdef GLIMMER_SOURCE_ASSETS
    const fs::path sourceAssets = GLIMMER_SOURCE_ASSETS;
#else
    const fs::path sourceAssets = "assets";
#endif
    // Plain path equality, so the source folder need not exist where the test runs.
    EXPECT_EQ(Resources::locateAssets((bin / "glimmer-pop").c_str()), sourceAssets);
}

}  // namespace
}  // namespace engine
