#pragma once
// The lobby's nickname field: shows the stored nickname, keeps "_" out of it (the record's field
// separator) and stores the name whenever the text changes.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class UILabel;
class UIInput;
}  // namespace tv

class CRNickNameInputSyn : public tv::Component {
    TV_COMPONENT(CRNickNameInputSyn)
public:
    tv::Ref<tv::UILabel> myLabel;

    void Start() override;
    void Update() override;

private:
    tv::UIInput* Input() const;
    std::string stored_;
};
