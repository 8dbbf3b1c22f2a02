#include "match/CRExampleSkin.h"

#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRExampleSkin)
void CRExampleSkin::Describe(tv::TypeBuilder<CRExampleSkin>& t) {
    t.Field("characterChoose", &CRExampleSkin::characterChoose);
}
