#pragma once
// What the session manager needs of the match-state holder: the text the server player sends and
// the way every other device applies it. The holder knows the prison's objects and lives with them;
// the manager only carries the text, so it sees the holder through this.
#include <string>

class CRMatchStateText {
public:
    virtual std::string ParseGameInfoToString() = 0;
    virtual void ParseStringToGameInfo(const std::string& str) = 0;

protected:
    ~CRMatchStateText() = default;
};
