/*
 * Exercises a SQLite-backed key-value store through its own calls, then judges it by the values
 * read back, the lines it logged and the bytes left on disk. Each fixture test works in its own
 * temporary folder, and closing one store and opening another on the same path shows what really
 * reached the file. Tests that need lost privileges, a file-size limit, a race or a sudden kill
 * fork a child. A failed expectation in a child would not reach the parent's test result, so
 * children send text or counters through a pipe and the parent asserts on those.
 */
#include "platform/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace tv {
namespace {

// A file that can't be opened reads as an empty string, so comparing the result with non-empty
// expected bytes also proves that the file exists.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The parent folder must exist already: a failed open raises nothing
// here, and nothing gets written.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The fixed seed makes the bytes the same on every run, so a failure can be repeated. Each
// character takes the low eight bits of one draw.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

int CountLevel(const Log& log, LogLevel level) {
    int n = 0;
    for (const auto& l : log.Lines()) n += l.level == level;
    return n;
}

// Both paths must stand in the same warning line; two warnings naming one path each don't count.
bool HasWarningNaming(const Log& log, const fs::path& a, const fs::path& b) {
    for (const auto& l : log.Lines())
        if (l.level == LogLevel::Warning && l.text.find(a.string()) != std::string::npos &&
            l.text.find(b.string()) != std::string::npos)
            return true;
    return false;
}


// The cases below need a player who may not write everything: root may, so as root the body runs
// in a child process as "nobody". The body returns what went wrong, "" when everything held.
constexpr uid_t kNobody = 65534;

// The body runs in a copy of the process, so what it changes in captured variables is lost to the
// parent; only the returned text comes back. An empty result means that the body found nothing
// wrong and that the child exited with status 0.
std::string AsPlayer(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(fds[0]);
        std::string wrong;
        // The group has to change first: once the user is no longer root, the process may not
        // switch its group.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) wrong = "cannot drop root";
        if (wrong.empty()) wrong = body();
        if (write(fds[1], wrong.data(), wrong.size()) < 0) _exit(3);
        // Leaving with _exit skips the exit handlers and stdio buffers inherited from the test
        // runner, which would otherwise run or be flushed a second time in the child.
        _exit(0);
    }
    // While the parent holds its own copy of the write end, read never reports end of file and the
    // loop below would hang.
    close(fds[1]);
    std::string wrong;
    char chunk[512];
    // The pipe is emptied before waitpid. The other order could deadlock on a long message, with
    // the child blocked in write on a full pipe and the parent waiting for it to exit.
    for (ssize_t got; (got = read(fds[0], chunk, sizeof chunk)) > 0;) wrong.append(chunk, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The number appended is the raw wait status, not the exit code: on Linux an exit with 3 shows
    // as 768, which is 3 * 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) wrong += " child ended with status " + std::to_string(status);
    return wrong;
}

// Collects failed expectations inside a child process.
struct Checks {
    // Failures add up instead of stopping the body, so one run shows all of them. It stays empty
    // when every check held, which is the success value AsPlayer passes on.
    std::string wrong;
    void operator()(bool ok, const std::string& what) {
        if (!ok) wrong += what + "; ";
    }
};

// The player's stored values, written while everything was writable.
void StoreCoins(const fs::path& file) {
    // Store and log are local, so the store is closed on return, before a caller changes owners or
    // permissions, and the fixture's log_ stays free of these lines.
    Log log;
    Prefs prefs(file, &log);
    prefs.SetInt("GameCoins", 1234);
    prefs.SetString("LocalMultiplayerNickName", "ann");
}

// What every unwritable case must show: values read as stored, writes fail naming the key and
// are logged once, the failed value lives on in memory, nothing is moved aside.
std::string ExpectReadableButNotWritable(const fs::path& file, bool expectReadOnly) {
    Checks check;
    Log log;
    Prefs prefs(file, &log);
    check(!prefs.inMemory(), "store fell back to memory");
    if (expectReadOnly) check(prefs.readOnly(), "store not marked read-only");
    // The stored values are read before any write is tried, because from the first failed write
    // on, reads are answered with the value kept in memory.
    check(prefs.GetInt("GameCoins", 0) == 1234, "coins read " + std::to_string(prefs.GetInt("GameCoins", 0)));
    check(prefs.GetString("LocalMultiplayerNickName", "") == "ann", "nickname lost");
    auto first = prefs.SetInt("GameCoins", 99);
    check(!first, "a failed write reported success");
    check(first.error().find("\"GameCoins\"") != std::string::npos, "failure does not name the key: " + first.error());
    check(!prefs.SetString("LocalMultiplayerNickName", "bob"), "second failed write reported success");
    check(!prefs.DeleteKey("GameCoins"), "a failed delete reported success");
    check(prefs.GetString("LocalMultiplayerNickName", "") == "bob", "failed write not kept for this run");
    // The file still holds 1234 and memory held 99 until the delete. Getting the default 7 shows
    // that the failed delete hides both.
    check(prefs.GetInt("GameCoins", 7) == 7, "failed delete not kept for this run");
    // Two writes and one delete failed above, yet two errors are expected: the second failed write
    // adds no line, while the first failed delete still gets its own.
    check(CountLevel(log, LogLevel::Error) == 2, "expected one write and one delete error, got " +
                                                      std::to_string(CountLevel(log, LogLevel::Error)));
    check(!fs::exists(fs::path(file.string() + ".corrupt-1")), "file moved aside");
    return check.wrong;
}

class PrefsTest : public ::testing::Test {
protected:
    // Process id, counter and test name together keep test processes running side by side out of
    // each other's folders. Leftovers under the same name, possible when a process id is reused,
    // are removed first.
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("tolvar-prefs-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        file_ = dir_ / "sub" / "prefs.db";  // the parent directory doesn't exist yet
    }
    // One test takes write permission away from the folder, and without it the files inside can't
    // be deleted, so it is given back first. The error_code overloads keep a folder that was never
    // created from throwing.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "sub", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    // The name expected for the n-th file moved aside: Aside(2) is the store's path followed by
    // ".corrupt-2".
    fs::path Aside(int n) const { return fs::path(file_.string() + ".corrupt-" + std::to_string(n)); }

    fs::path dir_;
    fs::path file_;
    Log log_;
};

TEST_F(PrefsTest, FreshStoreReadsDefaults) {
    Prefs prefs(file_, &log_);
    EXPECT_FALSE(prefs.inMemory());
    // Opening alone creates the missing folder and the file, before any value is set.
    EXPECT_TRUE(fs::exists(file_));
    EXPECT_EQ(prefs.file(), file_);
    EXPECT_FALSE(prefs.HasKey("GameCoins"));
    EXPECT_EQ(prefs.GetInt("GameCoins", 7), 7);
    EXPECT_EQ(prefs.GetFloat("Volume", 0.25f), 0.25f);
    EXPECT_EQ(prefs.GetString("CurSettedSkinName", "Skin_1"), "Skin_1");
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PrefsTest, RoundTripsInts) {
    Prefs prefs(file_, &log_);
    for (int32_t v :
         {0, 1, -1, 42, -123456, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        prefs.SetInt("i", v);
        // The default 99 is not among the tested values, so a read that fell back to it can't pass
        // as a round trip.
        EXPECT_EQ(prefs.GetInt("i", 99), v);
    }
    EXPECT_TRUE(prefs.HasKey("i"));
}

TEST_F(PrefsTest, RoundTripsFloats) {
    Prefs prefs(file_, &log_);
    for (float v : {0.0f, -0.0f, 0.5f, -3.25f, 0.1f, 1e-30f, std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::lowest(), std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        prefs.SetFloat("f", v);
        float got = prefs.GetFloat("f", 99.0f);
        EXPECT_EQ(got, v);
        // Zero and negative zero compare equal, so the sign needs its own check. NaN is tested
        // after the loop because it doesn't equal even itself.
        EXPECT_EQ(std::signbit(got), std::signbit(v));
    }
    prefs.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(prefs.GetFloat("f", 99.0f)));
}

TEST_F(PrefsTest, RoundTripsText) {
    Prefs prefs(file_, &log_);
    // The explicit length 10 keeps the text behind the embedded zero byte; built from the literal
    // alone, the string would end after "nul" with 3 characters. The 100000-character value covers
    // text far larger than a usual database page.
    const std::string values[] = {"",
                                  "New Player",
                                  "Ünïcødé ✓ 日本語 🎮",
                                  "it's \"quoted\"'; DROP TABLE prefs; --",
                                  std::string("nul\0inside", 10),
                                  std::string(100000, 'x')};
    for (const auto& v : values) {
        prefs.SetString("s", v);
        EXPECT_EQ(prefs.GetString("s", "default"), v);
    }
    // Keys are parameters too.
    prefs.SetString("key with 'quotes'\"; --", "v");
    // An empty key is an ordinary key with its own value, not an error.
    prefs.SetString("", "empty key");
    EXPECT_EQ(prefs.GetString("key with 'quotes'\"; --", ""), "v");
    EXPECT_EQ(prefs.GetString("", "d"), "empty key");
    EXPECT_TRUE(prefs.HasKey("s"));
}

TEST_F(PrefsTest, OtherTypeReadsDefault) {
    Prefs prefs(file_, &log_);
    prefs.SetFloat("f", 1.5f);
    prefs.SetInt("i", 12);
    prefs.SetString("s", "12");
    // Nothing is converted between types: 1.5 is not cut to 1, and the text "12" is not parsed as
    // 12. A mismatch acts like a missing key and, as the last check shows, logs nothing.
    EXPECT_EQ(prefs.GetInt("f", -1), -1);
    EXPECT_EQ(prefs.GetString("f", "d"), "d");
    EXPECT_EQ(prefs.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("i", "d"), "d");
    EXPECT_EQ(prefs.GetInt("s", -1), -1);
    EXPECT_EQ(prefs.GetFloat("s", -1.0f), -1.0f);
    // Writing another type replaces the value and its type.
    prefs.SetString("i", "now text");
    EXPECT_EQ(prefs.GetInt("i", -1), -1);
    EXPECT_EQ(prefs.GetString("i", "d"), "now text");
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PrefsTest, ValuesSurviveReopen) {
    {
        Prefs prefs(file_, &log_);
        prefs.SetInt("GameCoins", 1500);
        prefs.SetFloat("Volume", 0.75f);
        prefs.SetString("LocalMultiplayerNickName", "Zé");
        prefs.Flush();
        // Checked while the store is still open, since SQLite normally deletes the -wal file when
        // the last connection closes, and file_size throws on a missing file.
        EXPECT_EQ(fs::file_size(fs::path(file_.string() + "-wal")), 0u);  // TRUNCATE checkpoint
    }
    {
        Prefs prefs(file_, &log_);
        EXPECT_EQ(prefs.GetInt("GameCoins", 0), 1500);
        EXPECT_EQ(prefs.GetFloat("Volume", 0.0f), 0.75f);
        EXPECT_EQ(prefs.GetString("LocalMultiplayerNickName", ""), "Zé");
        prefs.SetInt("GameCoins", 1400);  // not flushed: still survives
    }
    Prefs prefs(file_, &log_);
    EXPECT_EQ(prefs.GetInt("GameCoins", 0), 1400);
    EXPECT_TRUE(log_.Lines().empty());
}

// Reads are answered from memory once the file has been asked; every change made here is seen at
// once, whatever was read before it, and the file holds the same when it is opened again.
TEST_F(PrefsTest, ReadsRememberedBetweenChangesFollowEveryChange) {
    {
        Prefs prefs(file_, &log_);
        EXPECT_EQ(prefs.GetInt("k", 7), 7);
        EXPECT_FALSE(prefs.HasKey("k"));
        // The two reads above may have left "k" remembered as absent; this write has to replace
        // that memory, or the next read would still return 7.
        prefs.SetInt("k", 1);
        EXPECT_EQ(prefs.GetInt("k", 7), 1);
        EXPECT_EQ(prefs.GetInt("k", 7), 1);
        prefs.SetString("k", "one");
        EXPECT_EQ(prefs.GetInt("k", 7), 7);
        EXPECT_EQ(prefs.GetString("k", ""), "one");
        prefs.DeleteKey("k");
        EXPECT_EQ(prefs.GetString("k", "none"), "none");
        prefs.SetFloat("f", 0.5f);
        EXPECT_EQ(prefs.GetFloat("f", 0), 0.5f);
        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("f"));
        prefs.SetFloat("f", 1.5f);
        prefs.SetString("s", "");
    }
    Prefs again(file_, &log_);
    EXPECT_EQ(again.GetFloat("f", 0), 1.5f);
    // A stored empty string differs from a missing key: HasKey is true and the read gives ""
    // rather than the default "x".
    EXPECT_TRUE(again.HasKey("s"));
    EXPECT_EQ(again.GetString("s", "x"), "");
    EXPECT_FALSE(again.HasKey("k"));
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    Prefs prefs(file_, &log_);
    prefs.SetInt("a", 1);
    prefs.SetFloat("b", 2.0f);
    prefs.SetString("c", "3");
    prefs.DeleteKey("a");
    // Deleting a key that was never set is no error; the empty log at the end confirms it.
    prefs.DeleteKey("missing");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("a", 5), 5);
    EXPECT_TRUE(prefs.HasKey("b"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(prefs.HasKey("c"));
    prefs.SetInt("a", 9);
    EXPECT_EQ(prefs.GetInt("a", 0), 9);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PrefsTest, RandomBytesAreMovedAside) {
    fs::create_directories(file_.parent_path());
    const std::string garbage = RandomBytes(8192, 1), garbageWal = RandomBytes(3000, 2);
    WriteBytes(file_, garbage);
    // The write-ahead log has to move together with its database, under the new name plus "-wal".
    // Left in place, it would sit beside the fresh database that takes over the old path.
    WriteBytes(fs::path(file_.string() + "-wal"), garbageWal);
    {
        Prefs prefs(file_, &log_);
        EXPECT_FALSE(prefs.inMemory());
        EXPECT_TRUE(HasWarningNaming(log_, file_, Aside(1)));
        EXPECT_EQ(ReadBytes(Aside(1)), garbage);
        EXPECT_EQ(ReadBytes(fs::path(Aside(1).string() + "-wal")), garbageWal);
        EXPECT_EQ(prefs.GetInt("n", 3), 3);
        prefs.SetInt("n", 4);
        EXPECT_EQ(prefs.GetInt("n", 3), 4);
    }
    // A second corrupt file goes to -2; -1 is kept as it was.
    WriteBytes(file_, "not a database");
    // Side files the first store may have left are cleared, so the second corrupt file stands
    // alone. Removing a file that isn't there is not an error.
    fs::remove(fs::path(file_.string() + "-wal"));
    fs::remove(fs::path(file_.string() + "-shm"));
    log_.Clear();
    Prefs prefs(file_, &log_);
    EXPECT_TRUE(HasWarningNaming(log_, file_, Aside(2)));
    EXPECT_EQ(ReadBytes(Aside(1)), garbage);
    EXPECT_EQ(ReadBytes(Aside(2)), "not a database");
    EXPECT_FALSE(prefs.HasKey("n"));
}

TEST_F(PrefsTest, TruncatedDatabaseIsMovedAside) {
    {
        Prefs prefs(file_, &log_);
        for (int i = 0; i < 500; ++i)
            prefs.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
        // The flush brings the content from the write-ahead log into the main file, so the bytes
        // read below are the whole database: 500 values of 200 characters are 100000 bytes, well
        // above the 40000 asserted.
        prefs.Flush();
    }
    std::string bytes = ReadBytes(file_);
    ASSERT_GT(bytes.size(), 40000u);
    // Cutting the end off keeps SQLite's header intact, so the file still starts like a real
    // database. That is a different kind of damage from the random bytes tested above.
    bytes.resize(bytes.size() / 2);
    WriteBytes(file_, bytes);
    log_.Clear();

    Prefs prefs(file_, &log_);
    EXPECT_FALSE(prefs.inMemory());
    EXPECT_TRUE(HasWarningNaming(log_, file_, Aside(1)));
    EXPECT_EQ(ReadBytes(Aside(1)), bytes);
    EXPECT_FALSE(prefs.HasKey("key1"));
    prefs.SetInt("n", 1);
    EXPECT_EQ(prefs.GetInt("n", 0), 1);
}

TEST_F(PrefsTest, ForeignSchemaIsMovedAside) {
    fs::create_directories(file_.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // A healthy SQLite file whose table has the expected name but other columns. It is moved aside
    // like a damaged one, bytes unchanged, and its row is not carried over.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('a','b')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string original = ReadBytes(file_);

    Prefs prefs(file_, &log_);
    EXPECT_TRUE(HasWarningNaming(log_, file_, Aside(1)));
    EXPECT_EQ(ReadBytes(Aside(1)), original);
    EXPECT_EQ(prefs.GetString("a", "d"), "d");
}

TEST_F(PrefsTest, UnusableLocationFallsBackToMemory) {
    fs::create_directories(dir_);
    // A regular file takes the place of the parent folder, so the folder can't be created, whoever
    // runs the test.
    WriteBytes(dir_ / "sub", "a file where the directory should be");
    Prefs prefs(file_, &log_);
    EXPECT_TRUE(prefs.inMemory());
    EXPECT_EQ(CountLevel(log_, LogLevel::Error), 1);
    prefs.SetInt("n", 5);
    EXPECT_EQ(prefs.GetInt("n", 0), 5);
    // Flushing a store that lives in memory must be harmless, and the file in the way must keep
    // its content.
    prefs.Flush();
    EXPECT_EQ(ReadBytes(dir_ / "sub"), "a file where the directory should be");
}

TEST_F(PrefsTest, ReadOnlyFileInAWritableFolderIsReadAsStored) {
    StoreCoins(file_);
    // Permission bits don't stop root, so as root the test works through ownership: the folder
    // goes to the child's user while the file stays root's. Otherwise removing the write bits is
    // enough.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(file_.parent_path().c_str(), kNobody, kNobody), 0);  // the folder is the player's
    } else {
        fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    EXPECT_EQ(AsPlayer([&] { return ExpectReadableButNotWritable(file_, true); }), "");
    // Opened again from the parent, the file still gives 1234: the child's 99 and its delete
    // stayed in the child's memory.
    Log log;
    Prefs prefs(file_, &log);
    EXPECT_EQ(prefs.GetInt("GameCoins", 0), 1234);
}

TEST_F(PrefsTest, FileInAReadOnlyFolderIsReadAsStored) {
    StoreCoins(file_);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(file_.c_str(), kNobody, kNobody), 0);  // the file is the player's, its folder isn't
    } else {
        // The execute bit stays because reaching a file inside a folder needs it. Without the
        // write bit no new file, such as SQLite's side files, can be created there.
        fs::permissions(file_.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_EQ(AsPlayer([&] { return ExpectReadableButNotWritable(file_, true); }), "");
}

// A full disk, as a file-size limit on the writing process: what was stored stays readable, the
// write that didn't fit fails and is kept for the run, and later reopening finds the old values.
TEST_F(PrefsTest, FullDiskKeepsStoredValuesAndReportsTheWrite) {
    StoreCoins(file_);
    // The child must own the folder and everything in it, so that the size limit is the only thing
    // that can make its write fail.
    if (geteuid() == 0) {
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            ASSERT_EQ(chown(e.path().c_str(), kNobody, kNobody), 0);
        }
    }
    std::string wrong = AsPlayer([&] {
        Checks check;
        // By default this signal ends a process that passes its file-size limit. Ignored, it lets
        // the write call fail with an error that the store can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        check(setrlimit(RLIMIT_FSIZE, &limit) == 0, "no file-size limit");
        Log log;
        Prefs prefs(file_, &log);
        check(!prefs.inMemory() && !prefs.readOnly(), "store not opened for writing");
        // One MiB, 16 times the 64 KiB limit, so the value can't fit however it is split between
        // the database and its log.
        std::string big(1 << 20, 'x');
        auto r = prefs.SetString("Big", big);
        check(!r, "a write past the disk's end reported success");
        check(r.error().find("\"Big\"") != std::string::npos, "failure does not name the key: " + r.error());
        check(prefs.GetString("Big", "") == big, "failed write not kept for this run");
        check(prefs.GetInt("GameCoins", 0) == 1234, "stored value lost");
        check(CountLevel(log, LogLevel::Error) == 1, "the failure was not logged once");
        return check.wrong;
    });
    EXPECT_EQ(wrong, "");
    // The parent never had the limit and reads only what reached the file: the old coins are
    // there, and "Big" was known to the child alone.
    Log log;
    Prefs prefs(file_, &log);
    EXPECT_EQ(prefs.GetInt("GameCoins", 0), 1234);
    EXPECT_EQ(prefs.GetString("Big", "none"), "none");
    EXPECT_FALSE(fs::exists(Aside(1)));
}

TEST_F(PrefsTest, TwoStoresAreSeparate) {
    Prefs a(dir_ / "a.db", &log_);
    Prefs b(dir_ / "b.db", &log_);
    a.SetInt("n", 1);
    b.SetInt("n", 2);
    b.SetString("only-b", "x");
    EXPECT_EQ(a.GetInt("n", 0), 1);
    EXPECT_EQ(b.GetInt("n", 0), 2);
    EXPECT_FALSE(a.HasKey("only-b"));
    // Both stores sit in one folder and use the same key "n", so this also shows that clearing one
    // leaves its neighbour alone.
    a.DeleteAll();
    EXPECT_TRUE(b.HasKey("only-b"));
}

// Games started together on a fresh machine create one settings file at the same moment; every
// one of them must end up on that file, not on a store in memory that saves nothing. Children
// released together by closing a pipe, over several fresh files.
TEST_F(PrefsTest, StoresCreatingOneFreshFileTogetherAllPersist) {
    constexpr int kRounds = 12, kGames = 4;
    for (int round = 0; round < kRounds; ++round) {
        // The folder is new in each round as well, so the children race to create both it and the
        // file.
        const fs::path file = dir_ / ("round" + std::to_string(round)) / "prefs.sqlite";
        int go[2], answers[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(answers), 0);
        std::vector<pid_t> children;
        for (int game = 0; game < kGames; ++game) {
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // A read on the pipe reports end of file only when every copy of the write end is
                // closed. Each child inherits a copy and has to drop it, or the children would
                // hold one another back forever.
                close(go[1]);
                close(answers[0]);
                char c;
                (void)read(go[0], &c, 1);  // returns once the parent closes its end
                Log log;
                Prefs prefs(file, &log);
                const std::string who = "game " + std::to_string(game);
                std::string wrong;
                if (prefs.inMemory())
                    wrong = who + " fell back to memory";
                else if (!prefs.SetInt("game" + std::to_string(game), game + 100))
                    wrong = who + " could not write";
                // Any logged line counts as a failure, whatever its level: losing the race for
                // creation must not even cause a warning.
                for (const auto& l : log.Lines()) wrong += " [" + l.text + "]";
                if (!wrong.empty()) wrong += "\n";
                if (write(answers[1], wrong.data(), wrong.size()) < 0) _exit(3);
                _exit(0);
            }
            children.push_back(pid);
        }
        close(go[0]);
        close(answers[1]);
        close(go[1]);  // all go
        std::string wrong;
        char chunk[512];
        // Ends when the last child exits, since each holds a write end of this pipe. The parent's
        // own copy was closed above for the same reason.
        for (ssize_t got; (got = read(answers[0], chunk, sizeof chunk)) > 0;)
            wrong.append(chunk, static_cast<std::size_t>(got));
        close(answers[0]);
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        EXPECT_EQ(wrong, "") << "round " << round;

        // A later open has to find all four values, 100 to 103, in the file. This catches a child
        // whose write succeeded but went into a file that another child then replaced.
        Log log;
        Prefs prefs(file, &log);
        for (int game = 0; game < kGames; ++game)
            EXPECT_EQ(prefs.GetInt("game" + std::to_string(game), 0), game + 100) << "round " << round;
        EXPECT_TRUE(log.Lines().empty());
    }
}

// A child writes a counter and reports each committed step through a pipe; it is killed mid-loop.
// Every reported step must be in the database afterwards. Three rounds, each resuming the counter.
TEST_F(PrefsTest, KilledWriterLosesNothingCommitted) {
    std::set<int32_t> reported;
    int32_t last = 0;
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Log log;
            Prefs prefs(file_, &log);
            if (prefs.inMemory()) _exit(2);
            // Continues after the highest counter stored, so a later round adds new keys instead
            // of rewriting old ones.
            for (int32_t i = prefs.GetInt("n", 0) + 1;; ++i) {
                prefs.SetInt("n", i);
                prefs.SetString("k" + std::to_string(i), "v" + std::to_string(i));
                // The report goes out only after both writes returned, so a reported number
                // promises that its counter and its "k" entry are stored.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        }
        close(fds[1]);
        // Counted from what is already reported, so every round needs fresh progress. Round 0
        // kills at 150 numbers; if 160 had arrived by its end, round 1 would kill at 160 + 250 =
        // 410.
        const std::size_t killAfter = reported.size() + 150 + 100 * static_cast<std::size_t>(round);
        std::string buffer;
        bool killed = false;
        // Reading goes on after the kill until end of file, because numbers still waiting in the
        // pipe were reported too and must be checked.
        for (;;) {
            if (!killed && reported.size() >= killAfter) {
                kill(pid, SIGKILL);
                killed = true;
            }
            pollfd pfd{fds[0], POLLIN, 0};
            if (poll(&pfd, 1, 20000) <= 0) break;  // a stuck child fails below
            char chunk[4096];
            ssize_t got = read(fds[0], chunk, sizeof chunk);
            if (got <= 0) break;  // EOF: the child is gone
            buffer.append(chunk, static_cast<std::size_t>(got));
            // A read may end in the middle of a number, so only whole ones are taken and the rest
            // waits: 10 buffered bytes give two numbers and leave 2 bytes for the next read.
            while (buffer.size() >= sizeof(int32_t)) {
                int32_t i;
                std::memcpy(&i, buffer.data(), sizeof i);
                buffer.erase(0, sizeof i);
                reported.insert(i);
                last = std::max(last, i);
            }
        }
        close(fds[0]);
        // After a timeout the child may still be running, and waitpid would then block forever.
        // The assertion on killed below still fails the test in that case.
        if (!killed) kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(killed) << "child stopped early, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status));

        Log log;
        Prefs prefs(file_, &log);
        EXPECT_FALSE(prefs.inMemory());
        EXPECT_EQ(CountLevel(log, LogLevel::Warning) + CountLevel(log, LogLevel::Error), 0);
        // Greater is allowed: the kill can land after the counter was written but before that step
        // was reported.
        EXPECT_GE(prefs.GetInt("n", 0), last);
        int missing = 0;
        // The set spans all rounds so far, so each reopening also checks that earlier rounds'
        // entries survived the later kills.
        for (int32_t i : reported)
            missing += prefs.GetString("k" + std::to_string(i), "") != "v" + std::to_string(i);
        EXPECT_EQ(missing, 0) << "of " << reported.size() << " reported, round " << round;
    }
    EXPECT_FALSE(fs::exists(Aside(1)));
}

}  // namespace
}  // namespace tv
