// Builds the preview page's resources (the RCDATA of Vistel.dll) from the npm packages installed at
// the versions of plugins/preview/page/package-lock.json: the libraries' browser bundles as they ship,
// KaTeX's twenty WOFF2 fonts, highlight.js's GitHub styles, and the plug-in's four Markdown sheets made
// from github-markdown-css (font family, size and line height read from CSS variables; a print sheet
// in colour with black text and one in grey). Each package's licence is kept beside the files.
//   usage: node gen_vistel_assets.mjs <node_modules folder> <output folder>
import fs from 'node:fs';
import path from 'node:path';

const [modules, out] = process.argv.slice(2);
if (!modules || !out) {
  console.error('usage: node gen_vistel_assets.mjs <node_modules> <output>');
  process.exit(2);
}
fs.mkdirSync(path.join(out, 'fonts'), { recursive: true });
fs.mkdirSync(path.join(out, 'licenses'), { recursive: true });

const copy = (from, to) => fs.copyFileSync(path.join(modules, from), path.join(out, to));
copy('@highlightjs/cdn-assets/highlight.min.js', 'highlight.min.js');
copy('@highlightjs/cdn-assets/styles/github.min.css', 'github.min.css');
copy('@highlightjs/cdn-assets/styles/github-dark.min.css', 'github-dark.min.css');
copy('katex/dist/katex.min.js', 'katex.min.js');
copy('katex/dist/katex.min.css', 'katex.min.css');
copy('mermaid/dist/mermaid.min.js', 'mermaid.min.js');
copy('markdown-it/dist/markdown-it.min.js', 'markdown-it.min.js');
copy('markdown-it-mark/dist/markdown-it-mark.min.js', 'markdown-it-mark.min.js');
copy('markdown-it-task-lists/dist/markdown-it-task-lists.min.js', 'markdown-it-task-lists.min.js');
copy('markdown-it-emoji/dist/markdown-it-emoji.min.js', 'markdown-it-emoji.min.js');
copy('markdown-it-footnote/dist/markdown-it-footnote.min.js', 'markdown-it-footnote.min.js');
copy('budoux/bundle/budoux-ja.min.js', 'budoux-ja.min.js');
const fonts = fs.readdirSync(path.join(modules, 'katex/dist/fonts')).filter((f) => f.endsWith('.woff2'));
if (fonts.length !== 20) throw new Error(`KaTeX ships ${fonts.length} WOFF2 fonts, not 20`);
for (const font of fonts) copy(`katex/dist/fonts/${font}`, `fonts/${font}`);

// The first .markdown-body rule's three font declarations read variables, the package's values kept
// as fallbacks.
function withVariables(css, prefix, size, lineHeight) {
  const start = css.indexOf('.markdown-body {');
  const end = css.indexOf('}', start);
  let rule = css.slice(start, end);
  rule = rule.replace(/font-family: ([^;]+);/, `font-family: var(--${prefix}-font-family, $1);`)
    .replace(/font-size: ([^;]+);/, `font-size: var(--${prefix}-font-size, ${size});`)
    .replace(/line-height: ([^;]+);/, `line-height: var(--${prefix}-line-height, ${lineHeight});`);
  if (rule === css.slice(start, end)) throw new Error('github-markdown-css: the .markdown-body rule changed');
  return css.slice(0, start) + rule + css.slice(end);
}
const minify = (css) => css.replace(/\/\*[^]*?\*\//g, '').replace(/\s+/g, ' ').replace(/\s*([{};,>])\s*/g, '$1').trim();
const read = (file) => fs.readFileSync(path.join(modules, 'github-markdown-css', file), 'utf8');
const light = read('github-markdown-light.css');
const dark = read('github-markdown-dark.css');
fs.writeFileSync(path.join(out, 'github-markdown-light.min.css'), minify(withVariables(light, 'markdown', '16px', '1.5')));
fs.writeFileSync(path.join(out, 'github-markdown-dark.min.css'), minify(withVariables(dark, 'markdown', '16px', '1.5')));
// Print in colour: the light sheet with black text and the print variables.
const colour = withVariables(light, 'markdown-print', '10.5pt', '1.5').replace(
  /(\.markdown-body \{[^}]*?)color: [^;]+;/, '$1color: #000000;');
fs.writeFileSync(path.join(out, 'github-markdown-color.min.css'), minify(colour));
// Print in grey: every colour of the colour sheet replaced by the grey of its luminance.
const grey = (r, g, b) => Math.round(0.299 * r + 0.587 * g + 0.114 * b);
const hex = (v) => v.toString(16).padStart(2, '0');
const monochrome = colour
  .replace(/#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?\b/g, (_, rgb, alpha) => {
    const v = grey(parseInt(rgb.slice(0, 2), 16), parseInt(rgb.slice(2, 4), 16), parseInt(rgb.slice(4, 6), 16));
    return `#${hex(v)}${hex(v)}${hex(v)}${alpha || ''}`;
  })
  .replace(/#([0-9a-fA-F])([0-9a-fA-F])([0-9a-fA-F])\b/g, (_, r, g, b) => {
    const v = grey(parseInt(r + r, 16), parseInt(g + g, 16), parseInt(b + b, 16));
    return `#${hex(v)}${hex(v)}${hex(v)}`;
  })
  .replace(/rgba?\((\d+),\s*(\d+),\s*(\d+)/g, (m, r, g, b) => {
    const v = grey(+r, +g, +b);
    return m.replace(/\((\d+),\s*(\d+),\s*(\d+)/, `(${v},${v},${v}`);
  });
fs.writeFileSync(path.join(out, 'github-markdown-monochrome.min.css'), minify(monochrome));

const licences = {
  '@highlightjs/cdn-assets': 'LICENSE', budoux: null, 'github-markdown-css': 'license', katex: 'LICENSE',
  'markdown-it': 'LICENSE', 'markdown-it-emoji': 'LICENSE', 'markdown-it-footnote': 'LICENSE',
  'markdown-it-mark': 'LICENSE', 'markdown-it-task-lists': 'LICENSE', mermaid: 'LICENSE',
};
for (const [name, file] of Object.entries(licences)) {
  const target = path.join(out, 'licenses', `${name.replace('/', '-')}.txt`);
  if (file === null) {
    // A package without a licence file: its declared licence, with the text Debian keeps of it.
    const meta = JSON.parse(fs.readFileSync(path.join(modules, name, 'package.json'), 'utf8'));
    const common = path.join('/usr/share/common-licenses', meta.license);
    const text = fs.existsSync(common) ? fs.readFileSync(common, 'utf8') : '';
    fs.writeFileSync(target, `${name} ${meta.version}: ${meta.license}\n\n${text}`);
    continue;
  }
  const from = path.join(modules, name, file);
  if (!fs.existsSync(from)) throw new Error(`${name} ships no ${file}`);
  fs.copyFileSync(from, target);
}
console.log(`vistel assets: ${fs.readdirSync(out).length - 2} files and ${fonts.length} fonts in ${out}`);
