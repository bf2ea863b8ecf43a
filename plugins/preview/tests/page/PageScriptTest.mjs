// The page script in jsdom with the page's libraries: both renderers, line attributes, heading ids,
// image rewriting, highlighting, and the messages the page sends for the user's actions.
//   usage: node --test PageScriptTest.mjs   (VISTEL_NODE_MODULES: the packages; VISTEL_PAGE: page/)
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const modules = process.env.VISTEL_NODE_MODULES;
const page = process.env.VISTEL_PAGE;
const require = createRequire(path.join(modules, 'noop.js'));
const { JSDOM } = require('jsdom');

const libraries = {
  highlight: '@highlightjs/cdn-assets/highlight.min.js',
  katex: 'katex/dist/katex.min.js',
  markdownit: 'markdown-it/dist/markdown-it.min.js',
  mark: 'markdown-it-mark/dist/markdown-it-mark.min.js',
  tasks: 'markdown-it-task-lists/dist/markdown-it-task-lists.min.js',
  emoji: 'markdown-it-emoji/dist/markdown-it-emoji.min.js',
  footnote: 'markdown-it-footnote/dist/markdown-it-footnote.min.js',
};

// A page as the template orders its scripts; Katex and Mermaid as switched.
function makePage({ katex = true, mermaid = true, trim = true } = {}) {
  const dom = new JSDOM('<!DOCTYPE html><html><head></head><body class="markdown-body"></body></html>', {
    runScripts: 'outside-only', pretendToBeVisual: true, url: 'about:blank',
  });
  const window = dom.window;
  const messages = [];
  window.chrome = { webview: { postMessage: (m) => messages.push(JSON.parse(JSON.stringify(m))) } };
  // Layout: every element with a source line is 20 pixels high at 20 x its line; the body is the page.
  let scrollY = 0;
  Object.defineProperty(window, 'scrollY', { get: () => scrollY, configurable: true });
  Object.defineProperty(window, 'scrollX', { get: () => 0, configurable: true });
  window.scrollTo = (x, y) => {
    scrollY = y;
    window.dispatchEvent(new window.Event('scroll'));
  };
  window.HTMLElement.prototype.getBoundingClientRect = function () {
    const line = this === window.document.body ? 0 : Number(this.getAttribute('data-line') ??
      this.querySelector('[data-line]')?.getAttribute('data-line') ?? 0);
    const height = this === window.document.body ? 10000 : 20;
    return { top: line * 20 - scrollY, height, left: 0, width: 100, bottom: line * 20 - scrollY + height };
  };
  const run = (file) => window.eval(fs.readFileSync(file, 'utf8'));
  run(path.join(modules, libraries.highlight));
  if (katex) run(path.join(modules, libraries.katex));
  run(path.join(modules, libraries.markdownit));
  if (katex) run(path.join(page, 'markdown-it-katex.min.js'));
  if (mermaid) run(path.join(page, 'markdown-it-mermaid.min.js'));
  run(path.join(modules, libraries.mark));
  run(path.join(modules, libraries.tasks));
  run(path.join(modules, libraries.emoji));
  run(path.join(modules, libraries.footnote));
  run(path.join(page, 'script.min.js'));
  if (trim) run(path.join(page, 'string-trim.min.js'));
  window.eval('setOptions({breaks:true,linkify:true,typographer:false});');
  if (mermaid) window.eval("setMermaid('https://preview.vistel.example/scripts/mermaid.min.js', { startOnLoad: false, theme: 'dark' });");
  const show = (markdown) => window.eval(`setContent("${encodeURIComponent(markdown)}")`);
  return { window, document: window.document, messages, show };
}

test('heading ids count repeats across the document', () => {
  const { document, show } = makePage();
  show('# Intro\n# Intro\n# Intro-1\n## A\n## A\n## A\n## Hello, World! 「日本」\n');
  const ids = [...document.querySelectorAll('h1,h2')].map((h) => h.id);
  assert.deepEqual(ids, ['intro', 'intro-1', 'intro-1-1', 'a', 'a-1', 'a-2', encodeURI('hello-world-日本')]);
  show('# Intro\n');
  assert.equal(document.querySelector('h1').id, 'intro', 'counts start afresh');
});

test('blocks carry their source lines', () => {
  const { document, show } = makePage();
  show('para\n\n```js\nlet x = 1;\n```\n\n<div>raw</div>\n\n- [ ] task\n');
  assert.equal(document.querySelector('p').getAttribute('data-line'), '0');
  assert.ok(document.querySelector('p').classList.contains('code-line'));
  const code = document.querySelector('pre > code');
  assert.equal(code.getAttribute('data-line'), '2');
  assert.ok(code.querySelector('.hljs-keyword'), 'highlighted');
  const anchor = [...document.body.children].find((e) => e.tagName === 'DIV' && e.textContent === '');
  assert.equal(anchor.getAttribute('data-line'), '6', 'an HTML block gets an empty line anchor');
  assert.equal(document.querySelector('li').getAttribute('data-line'), '8');
});

test('code languages: aliases, unknown names escaped', () => {
  const { document, show } = makePage();
  show('```TSX\nconst a = <b/>;\n```\n\n```nosuch\n<i>x</i>\n```\n');
  const [tsx, unknown] = document.querySelectorAll('pre > code');
  assert.ok(tsx.querySelector('[class^="hljs-"]'), 'tsx is highlighted as jsx');
  assert.equal(unknown.querySelector('i'), null);
  assert.equal(unknown.textContent, '<i>x</i>\n');
});

test('images of relative and drive paths come from the virtual host', () => {
  const { document, show } = makePage();
  show('![a](./a.png) ![b](b.png) ![c](C:/x.png) ![d](https://example.com/d.png) ![e](../up/e.png) ![f](//cdn.example/f.png)' +
       ' ![g](data:image/png;base64,AAAA)\n');
  const [a, b, c, d, e, f, g] = document.querySelectorAll('img');
  // The separators escaped: a browser would fold "images/../up" into "/up" and leave the host's path.
  assert.equal(a.getAttribute('src'), 'https://preview.vistel.example/images/.%2Fa.png');
  assert.equal(a.getAttribute('data-src'), './a.png');
  assert.equal(b.getAttribute('src'), 'https://preview.vistel.example/images/b.png', 'a bare name is the document folder\'s');
  assert.equal(c.getAttribute('src'), 'https://preview.vistel.example/images/C:%2Fx.png');
  assert.equal(e.getAttribute('src'), 'https://preview.vistel.example/images/..%2Fup%2Fe.png');
  assert.equal(new URL(e.getAttribute('src')).pathname, '/images/..%2Fup%2Fe.png');
  for (const [img, src] of [[d, 'https://example.com/d.png'], [f, '//cdn.example/f.png'], [g, 'data:image/png;base64,AAAA']])
    assert.equal(img.getAttribute('src'), src, 'an address with a scheme, or of another host, stays');
});

test('formulas, diagrams, emoji, footnotes and marks', () => {
  const { document, window, show } = makePage();
  show('$x^2$\n\n```mermaid\ngraph TD; A-->B\n```\n\n:smile: note[^1]\n\n[^1]: foot\n');
  assert.ok(document.querySelector('.katex'));
  const diagram = document.querySelector('div.mermaid');
  assert.equal(diagram.textContent, 'graph TD; A-->B\n');
  assert.ok(document.body.innerHTML.includes('😄'));
  assert.ok(document.querySelector('.footnotes'));
  window.eval('setPlugin(markdownitMark);');
  show('==hi==\n');
  assert.ok(document.querySelector('mark'));
});

test('Mermaid loads after the first diagram is drawn, once, and draws what shows by then', async () => {
  const { window, document, show } = makePage();
  const loads = () => [...document.querySelectorAll('script')].filter((s) => s.src.endsWith('/scripts/mermaid.min.js'));
  const frames = (n) => new Promise((done) => {
    const next = () => (n-- > 0 ? window.requestAnimationFrame(() => setTimeout(next, 0)) : done());
    next();
  });
  show('# Text\n\n```js\nx\n```\n');
  await frames(3);
  assert.equal(loads().length, 0, 'a page without diagrams does not wait for the library');
  show('```mermaid\ngraph TD; A-->B\n```\n');
  assert.equal(loads().length, 0, 'the text is drawn first');
  await frames(3);
  assert.equal(loads().length, 1);
  assert.equal(loads()[0].src, 'https://preview.vistel.example/scripts/mermaid.min.js');
  show('```mermaid\ngraph TD; B-->C\n```\n');
  await frames(3);
  assert.equal(loads().length, 1, 'loaded once');
  const calls = [];
  window.mermaid = {
    initialize: (settings) => calls.push(['initialize', settings.theme, settings.startOnLoad]),
    run: () => calls.push(['run', document.querySelector('.mermaid').textContent]),
  };
  loads()[0].onload();
  assert.deepEqual(calls, [['initialize', 'dark', false], ['run', 'graph TD; B-->C\n']]);
  show('```mermaid\ngraph TD; C-->D\n```\n');
  assert.deepEqual(calls.at(-1), ['run', 'graph TD; C-->D\n'], 'later pages draw at once');
  assert.equal(loads().length, 1);
});

test('ticking a task reports its line, also without Mermaid', () => {
  for (const options of [{}, { mermaid: false, katex: false }]) {
    const { document, window, messages, show } = makePage(options);
    show('text\n\n- [ ] one\n- [x] two\n');
    const boxes = document.querySelectorAll('.task-list-item-checkbox');
    boxes[1].checked = false;
    boxes[1].dispatchEvent(new window.Event('change'));
    assert.deepEqual(messages, [{ type: 'setChecked', line: 3, checked: false }]);
  }
});

test('links: relative ones to the window, the rest to the browser', () => {
  const { document, window, messages, show } = makePage();
  show('[o](other.md#part) [w](https://example.com) [m](mailto:a@example.com) [s](#section)\n');
  const links = document.querySelectorAll('a');
  const results = [...links].map((a) => {
    const event = new window.MouseEvent('click', { bubbles: true, cancelable: true });
    a.dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.deepEqual(results, [true, false, false, false]);
  assert.deepEqual(messages, [{ type: 'openLink', href: 'other.md#part' }]);
});

test('double clicks, keys and the context menu', () => {
  const { document, window, messages, show } = makePage();
  show('zero\n\none\n\ntwo [link](x.md)\n\nthree\n');
  const dbl = (target, pageY) => target.dispatchEvent(new window.MouseEvent('dblclick', { bubbles: true, clientY: pageY }));
  Object.defineProperty(window.MouseEvent.prototype, 'pageY', { get() { return this.clientY + window.scrollY; } });
  dbl(document.querySelectorAll('p')[2], 4 * 20 + 5);
  dbl(document.querySelector('a'), 4 * 20 + 5);
  assert.deepEqual(messages.splice(0), [{ type: 'didClick', line: 4 }]);

  const key = (keyCode, extra = {}) => {
    const event = new window.KeyboardEvent('keydown', { keyCode, bubbles: true, cancelable: true, ...extra });
    document.body.dispatchEvent(event);
    return event.defaultPrevented;
  };
  assert.equal(key(75), true);
  assert.equal(key(27), true);
  assert.equal(key(75, { ctrlKey: true }), false);
  assert.equal(key(18), true);
  assert.deepEqual(messages.splice(0), [{ type: 'didEscape' }, { type: 'didEscape' }]);

  const menu = new window.MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 12, clientY: 34 });
  document.querySelector('p').dispatchEvent(menu);
  assert.ok(menu.defaultPrevented);
  assert.deepEqual(messages.splice(0), [{ type: 'didContextMenu', clientX: 12, clientY: 34, fileName: '',
                                         isPicture: false, selected: false }]);
  show('```mermaid\ngraph TD; A-->B\n```\n');
  document.querySelector('.mermaid').innerHTML = '<svg id="m1"><title>Flow</title><g></g></svg>';
  document.querySelector('.mermaid g').dispatchEvent(new window.MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
  assert.equal(messages[0].isPicture, true);
  assert.equal(messages[0].fileName, 'Flow');
  window.eval('savePictureAsSvg()');
  assert.equal(messages[1].type, 'savePictureAsSvg');
  const svg = decodeURIComponent(messages[1].data);
  assert.ok(svg.startsWith('<svg') && svg.includes('id="m1"') && svg.includes('<title>Flow</title>'), svg);
});

test('scrolling: the page follows a line without reporting it back', () => {
  const { window, messages, show } = makePage();
  show(Array.from({ length: 50 }, (_, i) => `line ${i}`).join('\n\n') + '\n');
  window.eval('scrollTo(20)');
  assert.equal(window.scrollY, 20 * 20, 'the element of source line 20 at the top');
  assert.deepEqual(messages, [], 'no revealLine for the window\'s own scroll');
  window.scrollTo(0, 30 * 20 + 3);
  assert.equal(messages.length, 0, 'a scroll within 50 ms waits');
  return new Promise((resolve) => setTimeout(() => {
    assert.deepEqual(messages, [{ type: 'revealLine', line: 30 }]);
    window.eval('scrollToFragment("nope")');
    resolve();
  }, 120));
});

test('the export renderer has ids but no line anchors', () => {
  const { window, messages } = makePage();
  window.eval(`saveAsHtml("${encodeURIComponent('# Title\n\n![a](./a.png)\n')}")`);
  assert.equal(messages[0].type, 'saveAsHtml');
  const html = decodeURIComponent(messages[0].html);
  assert.ok(html.includes('<h1 id="title">Title</h1>'), html);
  assert.ok(!html.includes('data-line'));
  assert.ok(html.includes('src="./a.png"'));
});

test('the trim replacement keeps ideographic spaces', () => {
  const { window } = makePage();
  assert.equal(window.eval('"\\u3000a\\u3000 \\t".trim()'), '\u3000a\u3000');
});
