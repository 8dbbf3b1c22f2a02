/*
 * Resolves a link name to its address and opens it through the current device's web service,
 * returning false when there is no address and otherwise the open call's own result.
 */
#include "frontend/MenuLinks.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/web/Web.h"

bool OpenMenuLink(std::string_view name, std::string_view query) {
    std::string_view url = tv::web::Link(name);
    if (url.empty()) {
        tv::LogWarning("menu: no link for " + std::string(name) + " in this build");
        return false;
    }
    auto& web = tv::web::WebService::Of(tv::Device::Current());
    return web.OpenURL(query.empty() ? std::string(url) : tv::web::WithQuery(url, query));
}
