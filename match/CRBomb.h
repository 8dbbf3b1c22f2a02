#pragma once
// The bomb model "Bomb/TNT" in the command centre. On clients it follows the server's word every
// tenth frame; on the server the install handler switches it at once.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/RenderComponents.h"

class CRBomb : public tv::Component {
    TV_COMPONENT(CRBomb)
public:
    tv::Ref<tv::MeshRenderer> m_BombMeshRender;

    void Start() override;
    void Update() override;
};
