#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Text.h"
#include "tests/profile/Fixture.h"

namespace profiletest {
namespace {

class WordFilterTest : public ProfileTest {
protected:
    WordFilter* MakeFilter(const std::string& words) {
        auto* go = dev.world().CreateObject("WordFilter", nullptr);
        auto* f = go->AddComponent<WordFilter>();
        f->WF_DirtyWordStr = words;
        return f;
    }
};

TEST_F(WordFilterTest, ListedWordsAreMaskedWhateverTheirCase) {
    WordFilter* f = MakeFilter("bad@ugly@");
    EXPECT_EQ(WordFilter::FilterIfPresent("BadApple"), "BadApple");  // list not split before the first frame
    dev.Step();
    EXPECT_EQ(f->WF_DirtyWordList, (std::vector<std::string>{"bad", "ugly", ""}));
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"BadApple and UGLY fish", "***Apple and *** fish"},
        {"nothing to see", "nothing to see"},
        {"badbadBAD", "*********"},
        {"bbad", "b***"},
        {"", ""},
        {"uglybad", "******"},
        {"Ünïcödé bAd façade", "Ünïcödé *** façade"},
    };
    for (const auto& c : cases) EXPECT_EQ(f->FilterString(c.in), c.out) << c.in;
    EXPECT_EQ(WordFilter::FilterIfPresent("bad"), "***");
}

TEST_F(WordFilterTest, ReplacementKeepsTheRestOfTheTextByteForByte) {
    struct Case {
        const char* source;
        const char* word;
        const char* out;
    } cases[] = {
        // Case folds per character, also outside ASCII, and positions map back exactly.
        {"ÉCOLE école Ecole", "école", "*** *** Ecole"},
        {"ПРИВЕТ мир привет", "привет", "*** мир ***"},
        {"ΣΟΦΙΑ", "σοφια", "***"},
        {"İstanbul", "i", "İstanbul"},
        // Dotted capital I and dotless small i are two letters, not one letter in two cases.
        {"ıİ", "ı", "***İ"},
        {"İı", "İ", "***ı"},
        // Replaced text is never matched again.
        {"aaaa", "aa", "******"},
        {"***x", "*", "*********x"},
        // Bytes that are not UTF-8 stay as they are and match only themselves.
        {"a\xff"
         "bad\xc3",
         "bad", "a\xff***\xc3"},
        {"\xe6\x97\xa5\xe6\x97", "\xe6\x97", "\xe6\x97\xa5***"},
    };
    for (const auto& c : cases) EXPECT_EQ(WordFilter::MyReplace(c.source, c.word, "***"), c.out) << c.source;
    EXPECT_EQ(WordFilter::MyReplace("abc", "", "***"), "abc");
    // A long text of matches is handled without deep recursion.
    std::string many;
    for (int i = 0; i < 200000; ++i) many += "Bad ";
    const std::string masked = WordFilter::MyReplace(many, "bad", "x");
    EXPECT_EQ(masked.size(), 2u * 200000);
}

TEST_F(WordFilterTest, WithoutAFilterTextsPassUnchanged) {
    EXPECT_EQ(WordFilter::FilterIfPresent("shit happens"), "shit happens");
    WordFilter* f = MakeFilter("shit");
    dev.Step();
    EXPECT_EQ(WordFilter::FilterIfPresent("shit happens"), "*** happens");
    tv::Destroy(f->gameObject());
    dev.Step();
    EXPECT_EQ(WordFilter::FilterIfPresent("shit happens"), "shit happens");
}

TEST_F(WordFilterTest, TheTestSceneCarriesTheShippedList) {
    std::ifstream in(std::string(TOLVAR_SOURCE_DIR) + "/assets/profile/DefaultWordList.txt");
    std::stringstream list;
    list << in.rdbuf();
    ASSERT_FALSE(list.str().empty());
    LoadProfileScene();
    dev.Step();
    auto* go = tv::Find("WordFilter");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<WordFilter>()->WF_DirtyWordStr, list.str());
    EXPECT_EQ(WordFilter::FilterIfPresent("What a MotherFucker"), "What a ***");
    // No listed word is cut up by a shorter one listed before it.
    const std::string words = list.str();
    for (auto word : tv::Split(words, '@'))
        EXPECT_EQ(WordFilter::FilterIfPresent("[" + std::string(word) + "]"), "[***]") << word;
}

}  // namespace
}  // namespace profiletest
