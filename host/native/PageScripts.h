// The scripts the webview puts into every page: the call bridge runtime, bound functions and the link-click guard.
#pragma once

#include <string>
#include <string_view>

namespace orv::host::native {

// Name of the script message handler every bound function posts to.
inline constexpr std::string_view kMessageHandlerName = "__brask";

// Defines window.__brask (call and settle). Posts carry `token` so that frames of other origins, which cannot read
// this closure, cannot reach the handler.
std::string BridgeRuntimeScript(std::string_view token);

// Defines window.<name> returning a promise for each call.
std::string BindScript(std::string_view name);

// Settles call `id`: status 0 resolves with the parsed result (undefined for empty text), other statuses reject.
std::string SettleScript(std::string_view id, int status, std::string_view result);

// A click on a link to a web page of another origin is cancelled and handed to "__openExternal".
std::string LinkClickScript();

// `text` as a JavaScript string literal in double quotes; the result is plain ASCII apart from UTF-8 letters.
std::string JsStringLiteral(std::string_view text);

}  // namespace orv::host::native
