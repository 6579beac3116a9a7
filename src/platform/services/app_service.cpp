/*
 * Records each address before trying it, so failed openings are listed too.
 */
#include "platform/services/app_service.h"

namespace fw {

bool AppService::openUrl(const std::string& url) {
    opened_.push_back(url);
    return opener_ ? opener_(url) : false;
}

}  // namespace fw
