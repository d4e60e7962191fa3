// The page-event service.
#include "host/events/EventService.h"

namespace orv::host {

std::string EventService::BuildEventScript(const std::string& eventName, const std::string& detailJson) {
    return "window.dispatchEvent(new CustomEvent('" + eventName + "', { detail: " + detailJson + " }));";
}

void EventService::PublishEvent(const std::string& eventName, const std::string& detailJson) {
    auto webview = webview_.lock();
    if (!webview) return;
    // Dispatched even on the window thread, so the event never lands in the middle of the caller's own work.
    webview->Dispatch([weak = webview_, script = BuildEventScript(eventName, detailJson)] {
        if (auto target = weak.lock()) target->Eval(script);
    });
}

}  // namespace orv::host
