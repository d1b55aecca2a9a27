/*
 * Exercises a key-value store kept in an SQLite file, largely by writing through one
 * PreferenceStore, letting it go out of scope and opening a second on the same path, so that what
 * the second reads must have come from disk. The fixture gives each test its own folder and a
 * quiet log, while WarningCapture, alive around a constructor, shows what opening reported. Damage
 * tests alter the file while no store has it open, then compare the reported condition, the copy
 * set aside and the surviving values. Inner blocks therefore matter: they end a store's life
 * before the file is read as bytes, resized or opened through sqlite3.
 */
#include "engine/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        // The current test info exists only while a test runs, so a TempDir has to be made inside
        // one, as a fixture member is.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests are named "x/0"
        // The process id keeps parallel runs of the binary apart and the test name keeps tests
        // within one run apart, as in "glimmer-prefs-4321-PreferenceStoreTest.ClosingFlushes".
        path_ = fs::temp_directory_path() / ("glimmer-prefs-" + std::to_string(::getpid()) + "-" + name);
        // Process ids get reused, so a folder left by a crashed run may have this very name; its
        // old prefs.db would feed stale values to the test.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Collects warning lines while alive.
class WarningCapture {
public:
    WarningCapture() {
        // The sink holds this object's address, so the capture must stay where it was built until
        // the destructor removes the sink. The text arrives as a view and is copied into a string
        // to outlive the call.
        id_ = Log::addSink([this](LogLevel level, std::string_view text) {
            if (level >= LogLevel::Warning) lines_.emplace_back(text);
        });
    }
    ~WarningCapture() { Log::removeSink(id_); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    int id_ = 0;
    std::vector<std::string> lines_;
};

// Returns the whole file, NUL bytes included. A file that cannot be opened reads as an empty
// string, without an error.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes have left its buffer
    // before the caller opens the file again.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> damagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // A copy can have -wal and -shm companions beside it; leaving them out makes the result
        // one entry per damaged database.
        if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            found.push_back(entry.path());
    }
    return found;
}

class PreferenceStoreTest : public testing::Test {
protected:
    // The echo setting belongs to the log as a whole, not to this fixture, so TearDown has to
    // switch it back on for the tests that follow.
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }

    fs::path file() const { return dir_.path() / "prefs.db"; }

    // Destroyed after the test body has ended, so stores local to the body are closed before their
    // folder is removed.
    TempDir dir_;
};

TEST_F(PreferenceStoreTest, CreatesFileAndParentFolders) {
    // Neither "a" nor "b" exists yet, so the store has to make both levels before SQLite can
    // create the file.
    const fs::path nested = dir_.path() / "a" / "b" / "prefs.db";
    WarningCapture warnings;
    {
        PreferenceStore store(nested);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_EQ(store.file(), nested);
    }
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_TRUE(warnings.lines().empty());
}

// Keys must differ across all three tables below: a key holds one value whatever its type, so a
// repeated key would be overwritten by the later write.
struct IntCase { const char* key; int value; };
struct FloatCase { const char* key; float value; };
struct StringCase { const char* key; std::string value; };

const IntCase kInts[] = {{"zero", 0}, {"one", 1}, {"negative", -42}, {"max", INT_MAX}, {"min", INT_MIN}};
// These are compared exactly after reopening, so a store that went through short decimal text
// would fail: -1e-30f printed with six decimals becomes zero. NaN has a test of its own because it
// does not equal itself.
const FloatCase kFloats[] = {{"half", 0.5f}, {"pi", 3.14159274f}, {"tiny", -1e-30f}, {"big", FLT_MAX},
                             {"infinite", INFINITY}};
const StringCase kStrings[] = {{"empty", ""},
                               {"word", "hello"},
                               {"lines", "two\nlines\ttabbed"},
                               {"unicode", "ключ — 鍵 ✓"},
                               {"long", std::string(20000, 'x')}};

void writeTable(PreferenceStore& store) {
    for (const auto& c : kInts) store.setInt(c.key, c.value);
    for (const auto& c : kFloats) store.setFloat(c.key, c.value);
    for (const auto& c : kStrings) store.setString(c.key, c.value);
}

// The defaults 7, 7.0f and "default" occur nowhere in the tables, so a missing key cannot pass by
// accident. With 0 as the default, a lost "zero" would go unnoticed.
void expectTable(const PreferenceStore& store) {
    for (const auto& c : kInts) EXPECT_EQ(store.getInt(c.key, 7), c.value) << c.key;
    for (const auto& c : kFloats) EXPECT_EQ(store.getFloat(c.key, 7.0f), c.value) << c.key;
    for (const auto& c : kStrings) EXPECT_EQ(store.getString(c.key, "default"), c.value) << c.key;
}

TEST_F(PreferenceStoreTest, TypedValuesRoundTripInMemoryAndAfterReopening) {
    {
        PreferenceStore store(file());
        writeTable(store);
        // Checked before the flush, so this pass covers values still pending in memory; the pass
        // on the reopened store covers the file.
        expectTable(store);
        store.flush();
    }
    PreferenceStore reopened(file());
    expectTable(reopened);
}

TEST_F(PreferenceStoreTest, NanSurvivesReopening) {
    {
        PreferenceStore store(file());
        // SQLite turns a NaN bound as a real into NULL, so this value would be lost by a plain
        // round trip. The default used below is 1.0f, so a NaN read back can only come from the
        // stored entry.
        store.setFloat("nan", NAN);
        store.flush();
    }
    PreferenceStore reopened(file());
    EXPECT_TRUE(reopened.hasKey("nan"));
    EXPECT_TRUE(std::isnan(reopened.getFloat("nan", 1.0f)));
}

TEST_F(PreferenceStoreTest, AbsentKeysReadAsDefaults) {
    PreferenceStore store(file());
    // One key is present so that the lookups below miss in a store that has content.
    store.setInt("present", 5);
    EXPECT_FALSE(store.hasKey("absent"));
    EXPECT_EQ(store.getInt("absent"), 0);
    EXPECT_EQ(store.getInt("absent", 1), 1);
    EXPECT_EQ(store.getFloat("absent"), 0.0f);
    EXPECT_EQ(store.getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("absent"), "");
    EXPECT_EQ(store.getString("absent", "fallback"), "fallback");
}

TEST_F(PreferenceStoreTest, ReadingWithAnotherTypeReturnsTheDefault) {
    {
        PreferenceStore store(file());
        store.setInt("int", 3);
        store.setFloat("float", 1.5f);
        // The text looks like a number on purpose: getInt must still return its default of -1
        // rather than convert "5" to 5. Conversion is left to getNumber.
        store.setString("string", "5");
        store.flush();
    }
    PreferenceStore store(file());  // the types come back from the file too
    EXPECT_EQ(store.getFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("int", "d"), "d");
    EXPECT_EQ(store.getInt("float", -1), -1);
    EXPECT_EQ(store.getString("float", "d"), "d");
    EXPECT_EQ(store.getInt("string", -1), -1);
    EXPECT_EQ(store.getFloat("string", -1.0f), -1.0f);
    EXPECT_TRUE(store.hasKey("string"));

    store.setFloat("int", 2.0f);  // a write replaces the type
    EXPECT_EQ(store.getInt("int", -1), -1);
    EXPECT_EQ(store.getFloat("int"), 2.0f);
}

TEST_F(PreferenceStoreTest, DeleteKeyRemovesOnlyThatKeyDurably) {
    {
        PreferenceStore store(file());
        store.setInt("keep", 1);
        store.setString("drop", "x");
        // Puts "drop" on disk first. The second flush then has to carry out a real deletion;
        // merely discarding a pending write would leave the old row to reappear on reopening.
        store.flush();
        store.deleteKey("drop");
        store.deleteKey("never-there");
        EXPECT_FALSE(store.hasKey("drop"));
        EXPECT_EQ(store.getString("drop", "gone"), "gone");
        store.flush();
    }
    PreferenceStore reopened(file());
    EXPECT_FALSE(reopened.hasKey("drop"));
    EXPECT_EQ(reopened.getInt("keep"), 1);
}

TEST_F(PreferenceStoreTest, DeleteAllEmptiesTheStoreDurably) {
    {
        PreferenceStore store(file());
        writeTable(store);
        store.flush();
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("one"));
        // Written after deleteAll but saved by the same flush, so the clearing must take effect
        // before this write or "after" would be wiped with the rest.
        store.setInt("after", 9);
        store.flush();
    }
    PreferenceStore reopened(file());
    for (const auto& c : kInts) EXPECT_FALSE(reopened.hasKey(c.key)) << c.key;
    for (const auto& c : kStrings) EXPECT_FALSE(reopened.hasKey(c.key)) << c.key;
    EXPECT_EQ(reopened.getInt("after"), 9);
}

TEST_F(PreferenceStoreTest, ClosingFlushes) {
    {
        PreferenceStore store(file());
        // No flush follows: the destructor at the end of the block has to save the value.
        store.setInt("Gems", 20);
    }
    PreferenceStore reopened(file());
    EXPECT_EQ(reopened.getInt("Gems"), 20);
}

TEST_F(PreferenceStoreTest, KeysAndValuesWithSqlMetacharactersRoundTrip) {
    // Quotes would break SQL built by joining strings, "?1" looks like a bound parameter, and %, _
    // and * would match other keys if a lookup used LIKE or GLOB.
    const std::vector<std::string> keys = {
        "it's", "\"quoted\"", "'; DROP TABLE prefs; --", "a%b_c*", "?1", "Level.007.StarsCount", "", " spaced key "};
    {
        PreferenceStore store(file());
        for (size_t i = 0; i < keys.size(); ++i) {
            store.setString(keys[i], keys[i] + "|value");
            // Gives each key a second entry of another type whose value is its index, so mixed-up
            // keys show: "?1" is at index 4, hence "?1#n" must read 4.
            store.setInt(keys[i] + "#n", static_cast<int>(i));
        }
        store.flush();
    }
    PreferenceStore reopened(file());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(reopened.getString(keys[i]), keys[i] + "|value") << keys[i];
        EXPECT_EQ(reopened.getInt(keys[i] + "#n", -1), static_cast<int>(i)) << keys[i];
    }
}

// The child writes, flushes, writes again without flushing and is killed; only what was flushed
// may be on disk.
TEST_F(PreferenceStoreTest, KillKeepsFlushedAndLosesUnflushedChanges) {
    const fs::path path = file();
    // The store is opened in the child, after the fork, because an SQLite connection must not be
    // carried across one. SIGKILL cannot be caught, so no destructor runs and the flush on closing
    // does not happen.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PreferenceStore store(path);
        store.setInt("flushed", 1);
        store.setString("also-flushed", "yes");
        store.flush();
        // Three kinds of unflushed change follow: an overwrite, a new key and a deletion. After
        // the kill the parent must find 1, no "unflushed" key, and "yes" again.
        store.setInt("flushed", 2);
        store.setInt("unflushed", 3);
        store.deleteKey("also-flushed");
        ::raise(SIGKILL);
        ::_exit(0);  // not reached
    }
    int status = 0;
    // Waiting until the child is gone means its file locks are released and its files are final
    // before the parent opens the store.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Had the child ended in another way, such as reaching _exit(0), its store might have closed
    // normally and the checks below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    WarningCapture warnings;
    PreferenceStore store(path);
    // Files left by a killed process are an ordinary state to recover from, not damage, so opening
    // them must stay silent.
    EXPECT_TRUE(warnings.lines().empty());
    EXPECT_EQ(store.getInt("flushed"), 1);
    EXPECT_EQ(store.getString("also-flushed"), "yes");
    EXPECT_FALSE(store.hasKey("unflushed"));
}

std::string randomBytes(size_t count) {
    // A fixed seed makes the damage the same on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A real store, closed, then cut in half.
void makeTruncatedDatabase(const fs::path& file) {
    {
        PreferenceStore store(file);
        // 2000 values of 40 bytes are 80,000 bytes before any overhead, so the database spans many
        // pages and the cut removes whole ones while its start stays in place.
        for (int i = 0; i < 2000; ++i) store.setString(std::string("key") + std::to_string(i), std::string(40, 'v'));
    }
    // Must come after the block has closed the store, since recent changes may sit in the -wal
    // file until then and the size would be too small.
    fs::resize_file(file, fs::file_size(file) / 2);
}

// A valid SQLite database that belongs to something else.
void makeForeignDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    // ASSERT macros need a void function and return only from this helper, so after a failure here
    // the calling test carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

struct DamageCase {
    const char* name;
    // A plain function pointer, so both the named functions and the lambdas without captures
    // convert to it.
    void (*make)(const fs::path&);
};

class DamagedStoreTest : public PreferenceStoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithOneWarningAndAFreshStoreWorks) {
    GetParam().make(file());
    // Read before the store is built, because its constructor moves the file aside and puts a new
    // one at this path.
    const std::string original = readBytes(file());
    {
        WarningCapture warnings;
        PreferenceStore store(file());
        ASSERT_EQ(warnings.lines().size(), 1u);
        EXPECT_NE(warnings.lines()[0].find(file().string()), std::string::npos) << warnings.lines()[0];
        EXPECT_NE(warnings.lines()[0].find("damaged"), std::string::npos) << warnings.lines()[0];
        EXPECT_TRUE(store.isPersistent());
        // "key0" was written to the truncated store, so nothing of it may be carried over into the
        // fresh one.
        EXPECT_FALSE(store.hasKey("key0"));
        store.setInt("fresh", 11);
        store.flush();
    }
    const auto copies = damagedCopies(dir_.path());
    ASSERT_EQ(copies.size(), 1u);
    // Compared inside EXPECT_TRUE so that a failure prints the message and not kilobytes of binary
    // data.
    EXPECT_TRUE(readBytes(copies[0]) == original) << "the damaged copy differs from the original";

    // A second capture, begun after the first has ended, shows that the damage is reported once
    // and not again at the next start.
    WarningCapture warnings;
    PreferenceStore reopened(file());
    EXPECT_TRUE(warnings.lines().empty());
    EXPECT_EQ(reopened.getInt("fresh"), 11);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    testing::Values(DamageCase{"RandomBytes", [](const fs::path& f) { writeBytes(f, randomBytes(8192)); }},
                    DamageCase{"TruncatedDatabase", makeTruncatedDatabase},
                    DamageCase{"ForeignDatabase", makeForeignDatabase}),
    [](const testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

// Damage that leaves part of the file readable: what can be read is kept, the rest is reported.
TEST_F(PreferenceStoreTest, ADamagedPageLosesOnlyTheValuesOnIt) {
    constexpr int kKeys = 2000;
    {
        PreferenceStore store(file());
        for (int i = 0; i < kKeys; ++i) store.setString(std::string("key") + std::to_string(i), std::string(40, 'v'));
    }
    // One leaf page in the middle of the table is overwritten.
    std::string bytes = readBytes(file());
    const std::size_t page = 4096;
    // Guards the fill below, which assumes 4096-byte pages: more than 102,400 bytes means that
    // page 20, counted from zero, exists and is not near the end.
    ASSERT_GT(bytes.size(), page * 25);
    // Covers bytes 81,920 up to but not including 86,016, exactly one page; the file's length and
    // its header stay as they were.
    std::fill(bytes.begin() + page * 20, bytes.begin() + page * 21, '\xA5');
    writeBytes(file(), bytes);

    std::size_t kept = 0;
    {
        PreferenceStore store(file());
        const PreferenceStore::Condition& c = store.condition();
        EXPECT_TRUE(c.damaged);
        // Copied out because c refers into the store, which ends with this block, while the count
        // is needed after reopening.
        kept = c.kept;
        // The bound is 2000 * 9 / 10 = 1800. One page of 4096 bytes can hold at most 102 values of
        // 40 bytes, so losing it costs far fewer than 200 keys.
        EXPECT_GT(kept, kKeys * 9 / 10u);
        EXPECT_LT(kept, static_cast<std::size_t>(kKeys));
        EXPECT_TRUE(fs::exists(c.damagedCopy));
        EXPECT_TRUE(readBytes(c.damagedCopy) == bytes) << "the damaged copy differs from the damaged file";
    }
    // The kept values were saved in the fresh store.
    PreferenceStore reopened(file());
    EXPECT_FALSE(reopened.condition().damaged);
    int present = 0;
    for (int i = 0; i < kKeys; ++i) present += reopened.hasKey(std::string("key") + std::to_string(i)) ? 1 : 0;
    EXPECT_EQ(static_cast<std::size_t>(present), kept);
}

// Rows a reader cannot take as their kind are dropped; a value stored as another SQLite type is
// taken when it converts exactly.
TEST_F(PreferenceStoreTest, UnreadableRowsAreDroppedAndTheOthersKept) {
    { PreferenceStore store(file()); store.setInt("lives", 3); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA ignore_check_constraints = ON;"
                           "INSERT INTO prefs VALUES ('stars-as-text', 0, '3');"
                           "INSERT INTO prefs VALUES ('timer-as-text', 1, '12.5');"
                           "INSERT INTO prefs VALUES ('big-int', 0, 99999999999);"
                           "INSERT INTO prefs VALUES ('word-as-int', 0, 'three');"
                           "INSERT INTO prefs VALUES ('blob-text', 2, x'00ff');"
                           "INSERT INTO prefs VALUES ('unknown-kind', 7, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    PreferenceStore store(file());
    EXPECT_TRUE(store.condition().damaged);
    // The three are "lives", "stars-as-text" and "timer-as-text"; the other four rows are dropped,
    // which is enough to mark the store as damaged.
    EXPECT_EQ(store.condition().kept, 3u);
    EXPECT_EQ(store.getInt("lives"), 3);
    EXPECT_EQ(store.getInt("stars-as-text"), 3);
    EXPECT_FLOAT_EQ(store.getFloat("timer-as-text"), 12.5f);
    for (const char* gone : {"big-int", "word-as-int", "blob-text", "unknown-kind"}) EXPECT_FALSE(store.hasKey(gone)) << gone;
}

TEST_F(PreferenceStoreTest, AnEmptyFileIsDamageNotAFirstStart) {
    { PreferenceStore store(file()); store.setInt("lives", 3); }
    fs::resize_file(file(), 0);
    // A leftover log could otherwise be applied to the emptied file. Removing a file that does not
    // exist is not an error, so it need not be there.
    fs::remove(file().string() + "-wal");
    PreferenceStore store(file());
    // SQLite itself accepts a file of zero bytes as a valid empty database, so the store has to
    // notice this case on its own.
    EXPECT_TRUE(store.condition().damaged);
    EXPECT_EQ(store.condition().kept, 0u);
    EXPECT_EQ(store.condition().reason, "the file is empty");
    EXPECT_TRUE(fs::exists(store.condition().damagedCopy));
    EXPECT_TRUE(store.isPersistent());
}

TEST_F(PreferenceStoreTest, TheFileIsTheOwnersOnly) {
    PreferenceStore store(file());
    store.setInt("lives", 3);
    store.flush();
    // Checked while the store is open, since SQLite normally deletes the -wal file when the last
    // connection closes. The mask keeps the nine permission bits, which must be exactly 0600.
    for (const fs::path& f : {file(), fs::path(file().string() + "-wal")})
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << f;
}

TEST_F(PreferenceStoreTest, AStoreInMemoryLeavesNoFile) {
    const fs::path before = fs::current_path();
    // Were ":memory:" taken for a file name, the file would appear in the working directory;
    // moving that into the test's folder lets the final check see it.
    fs::current_path(dir_.path());
    {
        PreferenceStore store(":memory:");
        store.setInt("lives", 3);
        store.flush();
        EXPECT_FALSE(store.condition().damaged);
    }
    PreferenceStore again(":memory:");
    EXPECT_FALSE(again.condition().damaged);
    // Restored before the folder is deleted. The checks above are EXPECTs, which do not leave the
    // test early, so a failing one cannot skip this line.
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

// getNumber looks past the stored type, unlike getInt and getFloat, and gives an empty result
// where there is no number to be had. 2.5 is exact in binary, so the float compares equal as a
// double.
TEST_F(PreferenceStoreTest, NumbersAreReadWhateverTheirStoredType) {
    PreferenceStore store(":memory:");
    store.setInt("i", 3);
    store.setFloat("f", 2.5f);
    store.setString("s", "4");
    store.setString("word", "four");
    EXPECT_EQ(store.getNumber("i"), 3.0);
    EXPECT_EQ(store.getNumber("f"), 2.5);
    EXPECT_EQ(store.getNumber("s"), 4.0);
    EXPECT_FALSE(store.getNumber("word"));
    EXPECT_FALSE(store.getNumber("absent"));
}

TEST_F(PreferenceStoreTest, UnusableFolderKeepsValuesInMemory) {
    // A regular file stands where the folder should be, so creating the path fails even for a user
    // whom permissions would not stop.
    writeBytes(dir_.path() / "not-a-folder", "x");
    WarningCapture warnings;
    PreferenceStore store(dir_.path() / "not-a-folder" / "prefs.db");
    EXPECT_FALSE(store.isPersistent());
    ASSERT_EQ(warnings.lines().size(), 1u);
    EXPECT_NE(warnings.lines()[0].find("memory"), std::string::npos) << warnings.lines()[0];

    store.setInt("lives", 4);
    store.setString("name", "p");
    // With no file behind the store, flush and checkpoint have nothing to write to; they must
    // neither fail nor drop the values held in memory.
    store.flush();
    store.checkpoint();
    EXPECT_EQ(store.getInt("lives"), 4);
    EXPECT_EQ(store.getString("name"), "p");
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("lives"));
}

}  // namespace
}  // namespace engine
