// Raises named page events with a JSON detail, always later and on the window thread.
#pragma once

#include <memory>
#include <string>

#include "host/IEventService.h"
#include "host/WebviewPort.h"

namespace orv::host {

class EventService final : public IEventService {
public:
    // Events published once the webview is gone are dropped.
    explicit EventService(std::weak_ptr<WebviewPort> webview) : webview_(std::move(webview)) {}

    // Callers pass a constant event name (no quotes, backslashes or line breaks) and valid JSON text.
    void PublishEvent(const std::string& eventName, const std::string& detailJson) override;

    static std::string BuildEventScript(const std::string& eventName, const std::string& detailJson);

private:
    std::weak_ptr<WebviewPort> webview_;
};

}  // namespace orv::host
