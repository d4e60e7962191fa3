// Texts of the page scripts.
#include "host/native/PageScripts.h"

namespace orv::host::native {

// Builds the JavaScript that carries calls between page and host. A function made by BindScript
// calls window.__brask.call, which stores a promise under a fresh id and posts token, name, id and
// JSON arguments to the message handler. SettleScript later produces the text that settles the
// promise with that id. Values placed into these scripts pass through JsStringLiteral, apart from
// the numeric status, so they arrive as data and cannot end the surrounding literal.
std::string JsStringLiteral(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because with a signed char the bytes of UTF-8 letters would be negative and be
        // taken for control characters below.
        auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            // "</script>" stays harmless if a script text ever ends up inside markup.
            case '<':
                out += "\\u003c";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0x0F];
                } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                           (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                            static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                    // U+2028 and U+2029 end a line in older script parsers.
                    out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                    // The character takes three bytes, E2 80 A8 or E2 80 A9; the loop's own step
                    // skips the third.
                    i += 2;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

// Running the script twice in a page is harmless: the second run returns at once and keeps the
// pending calls. The property is read-only and its object frozen, so page code cannot replace call
// or settle. An id is removed when settled, so a second settle for it does nothing. Text that is
// not valid JSON is passed on as a plain string.
std::string BridgeRuntimeScript(std::string_view token) {
    std::string handler = JsStringLiteral(kMessageHandlerName);
    return R"JS((function () {
  if (window.__brask) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers ? handlers[)JS" +
           handler + R"JS(] : undefined;
  var token = )JS" +
           JsStringLiteral(token) + R"JS(;
  var pending = new Map();
  var next = 0;
  Object.defineProperty(window, '__brask', { value: Object.freeze({
    call: function (name, args) {
      return new Promise(function (resolve, reject) {
        if (!handler) { reject(new Error('The host bridge is not available.')); return; }
        var id = String(++next);
        pending.set(id, { resolve: resolve, reject: reject });
        handler.postMessage({ t: token, n: name, i: id, a: JSON.stringify(args) });
      });
    },
    settle: function (id, status, text) {
      var call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      var value;
      if (text !== '') {
        try { value = JSON.parse(text); } catch (e) { value = text; }
      }
      if (status === 0) call.resolve(value); else call.reject(value);
    }
  }) });
})();)JS";
}

// The name is used as a property key, so it need not be a valid identifier. Copying `arguments`
// into a real array makes f(1, 2) serialize as [1,2] instead of an object with numbered keys.
std::string BindScript(std::string_view name) {
    std::string literal = JsStringLiteral(name);
    return "(function () { var name = " + literal +
           "; window[name] = function () { return window.__brask.call(name, Array.prototype.slice.call(arguments)); };"
           " })();";
}

// The leading check makes this a no-op in a page without the runtime. For id 3, status 0 and
// result true the text is window.__brask && window.__brask.settle("3", 0, "true"); and the page
// parses the last argument.
std::string SettleScript(std::string_view id, int status, std::string_view result) {
    return "window.__brask && window.__brask.settle(" + JsStringLiteral(id) + ", " + std::to_string(status) + ", " +
           JsStringLiteral(result) + ");";
}

// Climbs from the clicked element to the enclosing link, so a click on an image inside a link
// counts. The click is cancelled even when braskInvoke is absent, and then nothing opens.
std::string LinkClickScript() {
    return R"JS((function () {
  document.addEventListener('click', function (event) {
    var link = event.target;
    while (link && link.tagName !== 'A') link = link.parentElement;
    if (!link) return;
    var href = link.href;
    if (typeof href !== 'string' || href === '') return;
    if (href.indexOf('http://') !== 0 && href.indexOf('https://') !== 0) return;
    if (link.origin === window.location.origin) return;
    event.preventDefault();
    if (typeof window.braskInvoke === 'function') {
      window.braskInvoke('__openExternal', { url: href }).catch(function () {});
    }
  });
})();)JS";
}

}  // namespace orv::host::native
