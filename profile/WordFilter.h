#pragma once
// Masks unwanted words in texts players show to others (chat lines, nicknames, room names).
// The word list is scene data: words separated by "@".
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class WordFilter : public tv::Component {
    TV_COMPONENT(WordFilter)
public:
    static thread_local tv::Ref<WordFilter> mInstance;
    std::string WF_DirtyWordStr;
    std::vector<std::string> WF_DirtyWordList;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Every listed word becomes "***", word after word in list order.
    std::string FilterString(std::string orStr) const;
    // Every occurrence of `strRe` (any letter case) replaced by `strTo`; the rest keeps its case.
    static std::string MyReplace(const std::string& strSource, const std::string& strRe,
                                 const std::string& strTo);
    // The text through the live filter, or unchanged when there is none.
    static std::string FilterIfPresent(const std::string& text);
};
