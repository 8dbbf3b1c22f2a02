// Every class-wide value of the game must be thread_local, so that each device (one per thread)
// has its own. This scans the game folders for mutable statics that are not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Judges one line of text by patterns, without parsing C++. The line must hold the word static,
// must not match an allowed form, and must then look like a variable rather than a function.
bool IsMutableStatic(std::string line) {
    if (auto c = line.find("//"); c != std::string::npos) line = line.substr(0, c);
    // The characters required around the word keep static_cast and static_assert out, since an
    // underscore follows static there.
    static const std::regex kStatic(R"((^|[\s;{}])static\s)");
    if (!std::regex_search(line, kStatic)) return false;
    // thread_local excuses a line wherever it stands, so "thread_local static int n" passes as
    // well as "static thread_local".
    static const std::regex kFine(R"(\bstatic\s+(inline\s+)?(thread_local|constexpr|const\b|consteval)|thread_local|\bconst\s+\w[\w:<>, *]*\s+\w+\s*(=|;|\{))");
    if (std::regex_search(line, kFine)) return false;
    // A declaration of a variable: no parenthesis before its end, or an initialiser first.
    auto semi = line.find(';');
    auto paren = line.find('(');
    auto eq = line.find('=');
    auto brace = line.find('{');
    // With no parenthesis the line cannot declare a function, so a semicolon or a brace is enough
    // to make it a variable.
    if (paren == std::string::npos) return semi != std::string::npos || brace != std::string::npos;
    // What comes before the first parenthesis decides. In "static int x = Compute();" the equals
    // sign does, so it is a variable; in "static int Add(int a, int b) { ... }" the brace comes
    // later, so it is a function.
    return (eq != std::string::npos && eq < paren) || (brace != std::string::npos && brace < paren);
}

}  // namespace

TEST(Lint, TheCheckerTellsMutableStaticsApart) {
    struct Case {
        const char* line;
        bool flagged;
    } cases[] = {
        {"static int counter = 0;", true},
        {"    static CRGame* mInstance;", true},
        {"static std::vector<std::string> names;", true},
        {"static Foo foo{};", true},
        {"static int x = Compute();", true},
        {"static thread_local CRGame* mInstance;", false},
        {"thread_local static int n = 0;", false},
        {"static constexpr int kMax = 20;", false},
        {"static const std::string kName = \"x\";", false},
        {"static const char* const kNames[] = {\"a\"};", false},
        {"static void Register();", false},
        {"static int Add(int a, int b) { return a + b; }", false},
        {"auto x = static_cast<int>(y);", false},
        {"static_assert(sizeof(int) == 4);", false},
        {"// static int commented;", false},
    };
    // EXPECT rather than ASSERT lets the whole table run, and the printed line tells which case
    // went wrong.
    for (const auto& c : cases) EXPECT_EQ(IsMutableStatic(c.line), c.flagged) << c.line;
}

TEST(Lint, GameFoldersDeclareNoMutableStaticThatIsNotThreadLocal) {
    namespace fs = std::filesystem;
    const fs::path root = TOLVAR_SOURCE_DIR;
    std::vector<std::string> found;
    for (const char* folder : {"match", "match_net", "battle", "team_net", "profile", "frontend", "ads", "bots"}) {
        fs::path dir = root / folder;
        // A listed folder that does not exist is passed over, because the directory iterator would
        // throw on it.
        if (!fs::exists(dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            auto ext = e.path().extension();
            if (ext != ".h" && ext != ".cpp" && ext != ".hpp") continue;
            std::ifstream in(e.path());
            std::string line;
            int n = 0;
            while (std::getline(in, line)) {
                ++n;
                if (IsMutableStatic(line))
                    found.push_back(fs::relative(e.path(), root).string() + ":" + std::to_string(n) + ": " + line);
            }
        }
    }
    // Offences are gathered first and then reported as one non-fatal failure apiece, so a single
    // run shows the full list with file and line.
    for (const auto& f : found) ADD_FAILURE() << f;
}

// The engine layer stays below the game and the relay service: nothing in platform/ includes them.
TEST(Lint, PlatformIncludesNoGameOrServerHeader) {
    namespace fs = std::filesystem;
    const fs::path root = TOLVAR_SOURCE_DIR;
    // The folder must follow the opening quote directly and end in a slash, so "match/CRGame.h" is
    // caught while "platform/ui/Ui.h" is not.
    static const std::regex kUpward(
        R"(^\s*#\s*include\s*"(server|match|match_net|battle|team_net|profile|frontend|ads|bots)/)");
    for (const auto& e : fs::recursive_directory_iterator(root / "platform")) {
        auto ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, kUpward))
                ADD_FAILURE() << fs::relative(e.path(), root).string() << ":" << n << ": " << line;
    }
}
