/*
 * Builds the JavaScript that gives the page its link to the host, by filling the markers of a
 * template. In the page, a call gets an id from a counter, parks its promise callbacks under it
 * and goes out as a DOM event; the response event with the same id settles that promise and
 * removes the entry. Host events take a separate path to the handlers registered for their name.
 * Mouse presses on drag regions are turned into calls on the same route.
 */
#include "core/page_scripts.hpp"

#include "core/json.hpp"

namespace vitaloom::page_scripts {

namespace {

// The first check keeps the script to the top frame and makes a second run in the same window do
// nothing. Handlers are called from a copy of their set, so one may unsubscribe while an event is
// delivered. A drag press is judged by walking from the pressed element outwards until a
// recognised mark or an unmarked clickable element decides: a plain span inside a region marked
// "deep" drags, a button there does not, and in a region marked "" or "true" just a press on the
// region itself counts.
constexpr const char* bridge_source = R"JS(
(() => {
  if (window.top !== window || Object.prototype.hasOwnProperty.call(window, "__VITALOOM_HOST__")) return;
  const REQUEST = @REQUEST@, RESPONSE = @RESPONSE@, HOST_EVENT = @HOST_EVENT@;
  const DRAG_ATTRIBUTE = @DRAG@;
  const pending = new Map();
  const listeners = new Map();
  let nextId = 0;

  document.addEventListener(RESPONSE, (event) => {
    if (typeof event.detail !== "string") return;
    const answer = JSON.parse(event.detail);
    const waiting = pending.get(answer.id);
    if (!waiting) return;
    pending.delete(answer.id);
    if (answer.ok) waiting.resolve(answer.value);
    else waiting.reject(String(answer.error));
  });

  document.addEventListener(HOST_EVENT, (event) => {
    if (typeof event.detail !== "string") return;
    const { name, payload } = JSON.parse(event.detail);
    for (const handler of [...(listeners.get(name) ?? [])]) {
      try { handler(payload); } catch (error) { console.error(error); }
    }
  });

  const invoke = (name, args = {}) => new Promise((resolve, reject) => {
    const id = String(++nextId);
    pending.set(id, { resolve, reject });
    let detail;
    try {
      detail = JSON.stringify({ id, name: String(name), args: args ?? {} });
    } catch (error) {
      pending.delete(id);
      reject(error);
      return;
    }
    document.dispatchEvent(new CustomEvent(REQUEST, { detail }));
  });

  const listen = (name, handler) => {
    if (!listeners.has(name)) listeners.set(name, new Set());
    listeners.get(name).add(handler);
    return () => listeners.get(name)?.delete(handler);
  };

  // Under test automation, every refusal of the page's security policy is kept from the
  // first moment on, so tests can tell that the policy never got in the page's way.
  if (@AUTOMATION@) {
    const violations = [];
    document.addEventListener("securitypolicyviolation", (event) => violations.push({
      directive: event.effectiveDirective, blocked: event.blockedURI, sample: event.sample }));
    Object.defineProperty(window, "__vitaloomPolicyViolations", { value: violations });
  }

  Object.defineProperty(window, "__VITALOOM_HOST__", {
    value: Object.freeze({ invoke, listen, label: @LABEL@, automation: @AUTOMATION@ }),
    enumerable: false, configurable: false, writable: false,
  });

  // Drag regions: a press on a marked region moves the window, a double press toggles
  // maximised. Clickable elements keep their presses unless marked themselves.
  const CLICKABLE_TAGS = new Set(["A", "BUTTON", "INPUT", "SELECT", "TEXTAREA", "LABEL", "SUMMARY"]);
  const CLICKABLE_ROLES = new Set(["button", "link", "menuitem", "tab", "checkbox", "radio", "switch", "option"]);
  const isClickable = (element) => {
    if (CLICKABLE_TAGS.has(element.tagName)) return true;
    const editable = element.getAttribute("contenteditable");
    if (editable !== null && editable !== "false") return true;
    const tabindex = element.getAttribute("tabindex");
    if (tabindex !== null && tabindex !== "-1") return true;
    const role = element.getAttribute("role");
    return role !== null && CLICKABLE_ROLES.has(role);
  };
  const isDragPress = (target) => {
    for (let node = target; node; node = node.parentNode) {
      if (!(node instanceof HTMLElement)) continue;
      const value = node.getAttribute(DRAG_ATTRIBUTE);
      if (value === null) {
        if (isClickable(node)) return false;
        continue;
      }
      if (value === "false") return false;
      if (value === "deep") return true;
      if (value === "" || value === "true") return node === target;
    }
    return false;
  };
  window.addEventListener("mousedown", (event) => {
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
    if (!isDragPress(event.target)) return;
    event.preventDefault();
    event.stopPropagation();
    invoke(event.detail === 2 ? "window.toggle_maximize" : "window.start_drag", {}).catch(
      (error) => console.error("Window drag failed:", error));
  }, true);
})();
)JS";

// The search resumes after the inserted text, so a value that contains its own marker is not
// replaced again and the loop ends. Replacing @X@ with a@X@ at position 0 continues at 4.
void replace_all(std::string& text, const std::string& marker, const std::string& value) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), value);
    at += value.size();
  }
}

}  // namespace

std::string bridge_script(const std::string& window_label, bool automation) {
  std::string script = bridge_source;
  // dump() yields a quoted, escaped literal, which is why the template's markers carry no quotes:
  // a label a"b arrives as "a\"b".
  replace_all(script, "@REQUEST@", Json(request_event).dump());
  replace_all(script, "@RESPONSE@", Json(response_event).dump());
  replace_all(script, "@HOST_EVENT@", Json(host_event).dump());
  replace_all(script, "@DRAG@", Json(drag_region_attribute).dump());
  replace_all(script, "@LABEL@", Json(window_label).dump());
  // These are bare words, since the template uses the marker both as an if condition and as a
  // property value.
  replace_all(script, "@AUTOMATION@", automation ? "true" : "false");
  return script;
}

}  // namespace vitaloom::page_scripts
