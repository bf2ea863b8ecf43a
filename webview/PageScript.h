// PageScript.h: the script the loader puts into every page before the page's own scripts run:
// chrome.webview.postMessage over the binding the back end adds; what the page copies (by the user's
// keys or the host's execCommand) handed to the system clipboard over a second binding, since the
// headless browser keeps a clipboard of its own; and the synchronous host-object proxies chrome.webview.hostObjects.sync.<name>, whose every get, put and call is a synchronous
// request to a reserved address that the back end answers from the UI thread.
#pragma once

namespace webview {

inline constexpr char kBindingName[] = "__veskWebViewPost";
inline constexpr char kCopyBindingName[] = "__veskWebViewCopy";
// Run after a page was written into the document, which drops the window's listeners.
inline constexpr char kListenForCopyScript[] =
    "globalThis.chrome && chrome.webview && chrome.webview.listenForCopy && chrome.webview.listenForCopy(); 0";
inline constexpr char kHostAddress[] = "https://webview-host.invalid/";

inline constexpr char kPageScript[] = R"JS((() => {
  const post = globalThis.__veskWebViewPost;
  if (typeof post !== "function") return;
  if (!globalThis.chrome) globalThis.chrome = {};
  if (globalThis.chrome.webview) return;
  const copyOut = globalThis.__veskWebViewCopy;
  delete globalThis.__veskWebViewCopy;
  // Last of the copy handlers: a page that filled the clipboard data itself gave its text; otherwise
  // the browser copies the selection. Only the browser's own copy events count, never a script's.
  const onCopy = (event) => {
    if (!event.isTrusted || typeof copyOut !== "function") return;
    const text = event.defaultPrevented && event.clipboardData ? event.clipboardData.getData("text/plain")
                                                               : String(getSelection());
    if (text) copyOut(text);
  };
  // A page written into the document (document.open) loses the window's listeners: the back end
  // listens again then. The same function is never added twice.
  const listenForCopy = () => addEventListener("copy", onCopy);
  listenForCopy();
  const address = "https://webview-host.invalid/";
  const methods = new Map(); // object number -> names known to be methods
  const ids = new WeakMap(); // proxy -> object number
  const request = (message) => {
    const xhr = new XMLHttpRequest();
    xhr.open("POST", address + message.op, false);
    try { xhr.send(JSON.stringify(message)); } catch (e) { throw new Error("The host did not answer (0x80010108)"); }
    if (xhr.status !== 200) throw new Error("The host did not answer (0x80010108)");
    const answer = JSON.parse(xhr.responseText);
    if (answer.e !== undefined) throw new Error(answer.e);
    return answer;
  };
  const toHost = (value) => {
    if (value === undefined) return { u: 1 };
    if (value === null || typeof value === "string" || typeof value === "number" || typeof value === "boolean") return { v: value };
    if (ids.has(value)) return { o: ids.get(value) };
    if (Array.isArray(value)) return { a: value.map(toHost) };
    return { v: String(value) };
  };
  const fromHost = (answer, id, name) => {
    if (answer.o !== undefined) return proxy(answer.o);
    if (answer.f !== undefined) { methods.get(id).add(name); return method(id, name); }
    if (answer.u !== undefined) return undefined;
    return answer.v;
  };
  const method = (id, name) => function (...args) {
    return fromHost(request({ op: "call", id, name, args: args.map(toHost) }), id, name);
  };
  const proxy = (id) => {
    if (!methods.has(id)) methods.set(id, new Set());
    const p = new Proxy(function () {}, {
      get(target, name) {
        if (typeof name !== "string" || name === "then" || name === "toJSON") return undefined;
        if (methods.get(id).has(name)) return method(id, name);
        return fromHost(request({ op: "get", id, name }), id, name);
      },
      set(target, name, value) {
        if (typeof name !== "string") return false;
        request({ op: "put", id, name, value: toHost(value) });
        return true;
      },
      apply() { throw new Error("A host object is not a function (0x80020003)"); },
    });
    ids.set(p, id);
    return p;
  };
  const sync = new Proxy({}, {
    get(target, name) {
      if (typeof name !== "string" || name === "then" || name === "toJSON") return undefined;
      return proxy(request({ op: "root", name }).o);
    },
  });
  Object.defineProperty(globalThis.chrome, "webview", {
    value: Object.freeze(Object.defineProperty({
      postMessage(message) { post(JSON.stringify(message === undefined ? null : message)); },
      hostObjects: Object.freeze({ sync }),
    }, "listenForCopy", { value: listenForCopy })),
    enumerable: true,
  });
  delete globalThis.__veskWebViewPost;
})();)JS";

} // namespace webview
