// Services of the windowless platform.
#include "host/HeadlessPlatform.h"

namespace orv::host {

void HeadlessEventService::PublishEvent(const std::string& eventName, const std::string& detailJson) {
    std::string script = "window.dispatchEvent(new CustomEvent('" + eventName + "', { detail: " + detailJson + " }));";
    auto webview = webview_;
    webview->Dispatch([webview, script] { webview->Eval(script); });
}

Brask::HostServices HeadlessPlatform::CreateHostServices(Brask&) {
    return Brask::HostServices{std::make_shared<HeadlessEventService>(webview_), dialogs_, nullptr};
}

}  // namespace orv::host
