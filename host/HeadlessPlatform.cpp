// Services of the windowless platform.
#include "host/HeadlessPlatform.h"

#include "host/events/EventService.h"

namespace orv::host {

// Turns a page event into a script and queues its evaluation; the queued action holds its own
// reference to the webview, so it can still run after this service is gone.
void HeadlessEventService::PublishEvent(const std::string& eventName, const std::string& detailJson) {
    auto webview = webview_;
    webview->Dispatch(
        [webview, script = EventService::BuildEventScript(eventName, detailJson)] { webview->Eval(script); });
}

Brask::HostServices HeadlessPlatform::CreateHostServices(Brask&) {
    return Brask::HostServices{std::make_shared<HeadlessEventService>(webview_), dialogs_, nullptr};
}

}  // namespace orv::host
