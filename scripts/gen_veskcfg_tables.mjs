#!/usr/bin/env node
// Generates veskcfg/KeywordTables.inc (the 32 built-in keyword lists) and veskcfg/ThemeTable.inc
// (the 23 built-in colour themes) of the configuration library.
//
// Run through scripts/gen_veskcfg_tables.sh, which fetches the inputs. They are unpacked npm packages
// (npm pack NAME@VERSION, then tar xzf into a folder each):
//   highlight.js 11.11.1   language definitions: keywords, built-ins and literals of most languages,
//                          LaTeX's control words
//   ace-code 1.45.2        editor modes: CSS properties, HTML elements and attributes, PHP functions,
//                          Java, Perl, Ruby and VBScript library names, PowerShell's keywords and cmdlets
//   monaco-themes 0.4.8    TextMate themes converted to JSON
//   mathjax-full 3.2.2     its TeX input's tables: the control words of TeX's and LaTeX's math
//   node scripts/gen_veskcfg_tables.mjs HLJS_DIR ACE_DIR THEMES_DIR MATHJAX_DIR veskcfg
// and Debian packages that scripts/gen_veskcfg_tables.sh installs, read where they install their files:
//   openjdk-17-jdk-headless  lib/ct.sym: the public classes of the Java SE 8 platform
//   libservlet-api-java      servlet-api.jar (Servlet 4.0) and
//   libjsp-api-java          jsp-api.jar (JSP 2.3): the classes a JSP page works with
//   vim-runtime              syntax/vb.vim, ps1.vim and html.vim: Visual Basic's functions,
//                            PowerShell's operators and constants, HTML 4's elements and attributes
// The few lists that no package has (UWSC, Windows Script Components, CFML tags) and the lists the
// editor fixes itself (Bat, INI, JSON, XML, Markdown, the "#" preprocessor entries) are below.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const [hljsDir, aceDir, themesDir, mathjaxDir, outDir] = process.argv.slice(2).map((p) => path.resolve(p));
if (!outDir) {
  console.error('usage: gen_veskcfg_tables.mjs HLJS_DIR ACE_DIR THEMES_DIR MATHJAX_DIR OUT_DIR');
  process.exit(2);
}
const require = createRequire(import.meta.url);

// ---------------------------------------------------------------------------------------------
// Keyword sources

const hljs = require(path.join(hljsDir, 'lib/core.js'));

// Every keyword category of a highlight.js language, walking its nested modes.
function hljsKeywords(name) {
  const def = require(path.join(hljsDir, 'lib/languages', name + '.js'))(hljs);
  const out = {};
  const seen = new Set();
  const walk = (mode) => {
    if (!mode || typeof mode !== 'object' || seen.has(mode)) return;
    seen.add(mode);
    let k = mode.keywords;
    if (typeof k === 'string' || Array.isArray(k)) k = { keyword: k };
    for (const [cat, v] of Object.entries(k || {})) {
      if (cat === '$pattern') continue;
      const words = Array.isArray(v) ? v : String(v).split(/\s+/);
      // "word|relevance" carries a relevance score after the bar.
      for (const w of words) if (w) (out[cat] ||= []).push(w.split('|')[0]);
    }
    for (const c of mode.contains || []) if (c !== 'self') walk(c);
    for (const c of mode.variants || []) walk(c);
    walk(mode.starts);
  };
  walk(def);
  return out;
}

// The keyword maps an Ace mode builds, by token class.
function aceKeywordMaps(name) {
  const rulesDir = path.join(aceDir, 'src/mode');
  const T = require(path.join(rulesDir, 'text_highlight_rules.js')).TextHighlightRules;
  const original = T.prototype.createKeywordMapper;
  const maps = [];
  T.prototype.createKeywordMapper = function (map, defaultToken, ignoreCase, splitChar) {
    const words = {};
    for (const [cls, v] of Object.entries(map)) words[cls] = String(v).split(splitChar || '|').filter(Boolean);
    maps.push(words);
    return original.apply(this, arguments);
  };
  try {
    const mod = require(path.join(rulesDir, name + '_highlight_rules.js'));
    const Rules = Object.values(mod).find((v) => typeof v === 'function');
    new Rules();
  } finally {
    T.prototype.createKeywordMapper = original;
  }
  return maps;
}

// A word list of an Ace mode source that is not reachable from outside: a quoted literal split at
// "|" and assigned to a variable, as in `var builtinFunctions = lang.arrayToMap('a|b|...'.split('|'))`.
function aceSourceList(file, variable) {
  const src = fs.readFileSync(path.join(aceDir, 'src/mode', file), 'utf8');
  const re = new RegExp(`var ${variable} = lang\\.arrayToMap\\(\\s*\\(?('(?:[^'\\\\]|\\\\[\\s\\S])*')\\)?\\.split\\('\\|'\\)`);
  const m = re.exec(src);
  if (!m) throw new Error(`${variable} not found in ${file}`);
  return Function(`return ${m[1]}`)().split('|').filter(Boolean);
}

// The cmdlets of Ace's PowerShell mode by module: its list is written module by module, a
// "// Module NAME" comment over one quoted line of that module's names. Only names that the mode's
// keyword map holds as functions are taken.
function acePowerShellCmdlets() {
  const src = fs.readFileSync(path.join(aceDir, 'src/mode/powershell_highlight_rules.js'), 'utf8');
  const functions = new Set(aceMap('powershell', 0, ['support.function']));
  const modules = {};
  for (const m of src.matchAll(/\/\/ Module (\S+)\s*\n\s*"([^"]*)"/g))
    (modules[m[1]] ||= []).push(...m[2].split('|').filter((w) => functions.has(w)));
  if (!modules['Microsoft.PowerShell.Utility']) throw new Error('powershell_highlight_rules.js: no module lists found');
  return modules;
}

// Ace's HTML element and attribute names (module-private tables of html_completions.js).
function aceHtmlNames() {
  const file = path.join(aceDir, 'src/mode/html_completions.js');
  const src = fs.readFileSync(file, 'utf8') + '\nmodule.exports.__names = { attributeMap, globalAttributes };';
  const Module = require('node:module');
  const m = new Module(file);
  m.filename = file;
  m.paths = Module._nodeModulePaths(path.dirname(file));
  m._compile(src, file);
  const { attributeMap, globalAttributes } = m.exports.__names;
  const attributes = [...globalAttributes];
  for (const v of Object.values(attributeMap)) attributes.push(...Object.keys(v));
  return { elements: Object.keys(attributeMap), attributes };
}

// LaTeX's control words, which highlight.js keeps as regular-expression alternatives: each
// alternative expanded into the words it matches (groups, "|", "?", "{m,n}" and letter classes).
function latexControlWords() {
  const src = fs.readFileSync(path.join(hljsDir, 'lib/languages/latex.js'), 'utf8');
  const m = /KNOWN_CONTROL_WORDS = regex\.either\(\.\.\.(\[[\s\S]*?\])\.map\(/.exec(src);
  if (!m) throw new Error('latex control words not found');
  const expand = (pattern) => {
    let i = 0;
    const alt = () => {
      let out = seq();
      while (pattern[i] === '|') { i++; out = out.concat(seq()); }
      return out;
    };
    const seq = () => {
      let out = [''];
      while (i < pattern.length && pattern[i] !== '|' && pattern[i] !== ')') {
        let options;
        if (pattern.startsWith('(?:', i)) { i += 3; options = alt(); i++; }
        else if (pattern[i] === '[') { const end = pattern.indexOf(']', i); options = [...pattern.slice(i + 1, end)]; i = end + 1; }
        else options = [pattern[i++]];
        if (pattern[i] === '?') { i++; options = ['', ...options]; }
        else if (pattern[i] === '{') {
          const end = pattern.indexOf('}', i);
          const [lo, hi] = pattern.slice(i + 1, end).split(',').map(Number);
          i = end + 1;
          const reps = [];
          for (let n = lo; n <= hi; n++) reps.push(...(n === 0 ? [''] : options.map((o) => o.repeat(n))));
          options = reps;
        }
        out = out.flatMap((a) => options.map((b) => a + b));
      }
      return out;
    };
    return alt();
  };
  // "(?:new|renew|provide)?command" also matches a bare \command, which LaTeX does not have.
  return Function(`return ${m[1]}`)().flatMap(expand).filter((w) => w !== 'command').map((w) => '\\' + w);
}

// The one folder of a Debian package's files that matches a pattern (the version or architecture
// is part of the folder name).
function installed(dir, pattern, rest, pkg) {
  const names = fs.existsSync(dir) ? fs.readdirSync(dir).filter((n) => pattern.test(n)).sort() : [];
  const found = names.map((n) => path.join(dir, n, rest)).find((f) => fs.existsSync(f));
  if (!found) throw new Error(`${path.join(dir, String(pattern), rest)} missing: install ${pkg} (scripts/gen_veskcfg_tables.sh does)`);
  return found;
}

// The entries of a zip archive: name -> () => bytes. Stored and deflated entries only, which is what
// jar files and ct.sym use.
function readZip(file) {
  const buf = fs.readFileSync(file);
  let eocd = buf.length - 22;
  while (eocd >= 0 && buf.readUInt32LE(eocd) !== 0x06054b50) eocd--;
  if (eocd < 0) throw new Error(`${file}: not a zip archive`);
  const count = buf.readUInt16LE(eocd + 10);
  let at = buf.readUInt32LE(eocd + 16);
  const entries = new Map();
  for (let i = 0; i < count; i++) {
    if (buf.readUInt32LE(at) !== 0x02014b50) throw new Error(`${file}: bad central directory`);
    const method = buf.readUInt16LE(at + 10), size = buf.readUInt32LE(at + 20);
    const nameLen = buf.readUInt16LE(at + 28), extraLen = buf.readUInt16LE(at + 30), commentLen = buf.readUInt16LE(at + 32);
    const local = buf.readUInt32LE(at + 42);
    const name = buf.toString('utf8', at + 46, at + 46 + nameLen);
    entries.set(name, () => {
      const data = local + 30 + buf.readUInt16LE(local + 26) + buf.readUInt16LE(local + 28);
      const raw = buf.subarray(data, data + size);
      if (method === 0) return raw;
      if (method === 8) return zlib.inflateRawSync(raw);
      throw new Error(`${file}: ${name} uses compression method ${method}`);
    });
    at += 46 + nameLen + extraLen + commentLen;
  }
  return entries;
}

// Whether a class file declares a public class: its access flags follow the constant pool.
function isPublicClass(bytes) {
  if (bytes.readUInt32BE(0) !== 0xcafebabe) throw new Error('not a class file');
  const poolCount = bytes.readUInt16BE(8);
  let at = 10;
  for (let i = 1; i < poolCount; i++) {
    const tag = bytes[at];
    if (tag === 1) at += 3 + bytes.readUInt16BE(at + 1);
    else if ([3, 4, 9, 10, 11, 12, 17, 18].includes(tag)) at += 5;
    else if (tag === 5 || tag === 6) { at += 9; i++; }
    else if ([7, 8, 16, 19, 20].includes(tag)) at += 3;
    else if (tag === 15) at += 4;
    else throw new Error(`constant pool tag ${tag}`);
  }
  return (bytes.readUInt16BE(at) & 0x0001) !== 0;
}

// Public top-level class names of archive entries "<prefix>package/path/Name<suffix>", by package.
function publicClasses(entries, prefix, suffix) {
  const out = [];
  for (const [name, read] of entries) {
    if (!name.startsWith(prefix) || !name.endsWith(suffix)) continue;
    const rel = name.slice(prefix.length, -suffix.length);
    const cls = rel.slice(rel.lastIndexOf('/') + 1);
    if (cls.includes('$') || cls === 'package-info' || cls === 'module-info') continue;
    if (isPublicClass(read())) out.push({ pkg: rel.slice(0, rel.lastIndexOf('/')).replace(/\//g, '.'), cls });
  }
  return out.sort((a, b) => (a.pkg + '.' + a.cls < b.pkg + '.' + b.cls ? -1 : 1));
}

// The Java SE 8 platform's public classes, from the JDK's table of the older platforms' APIs: ct.sym
// keeps each class once, in a folder whose name lists the releases that have it ('8' among them),
// then the module. The platform is the java, javax and org packages; the java.awt peers are the
// toolkit's own, not part of the platform.
function javaSe8Classes() {
  const ctSym = installed('/usr/lib/jvm', /^java-17-openjdk-/, 'lib/ct.sym', 'openjdk-17-jdk-headless');
  const entries = readZip(ctSym);
  const byRelease = new Map();
  for (const [name, read] of entries) {
    const m = /^([0-9A-Z]+)\/[^/]+\/(.+\.sig)$/.exec(name);
    if (m && m[1].includes('8')) byRelease.set(m[2], read);
  }
  return publicClasses(byRelease, '', '.sig')
    .filter(({ pkg }) => /^(java|javax|org)\./.test(pkg) && !/\.peer$/.test(pkg));
}
const servletClasses = () => [
  ...publicClasses(readZip('/usr/share/java/servlet-api.jar'), '', '.class'),
  ...publicClasses(readZip('/usr/share/java/jsp-api.jar'), '', '.class')];
for (const [jar, pkg] of [['servlet-api.jar', 'libservlet-api-java'], ['jsp-api.jar', 'libjsp-api-java']])
  if (!fs.existsSync(`/usr/share/java/${jar}`)) throw new Error(`/usr/share/java/${jar} missing: install ${pkg} (scripts/gen_veskcfg_tables.sh does)`);

// The words of a Vim syntax file's `syn keyword GROUP ...` lines, by group ("contained" and the
// other options are not words).
function vimKeywords(file, groups) {
  const dir = installed('/usr/share/vim', /^vim\d+$/, 'syntax', 'vim-runtime');
  const src = fs.readFileSync(path.join(dir, file), 'utf8');
  const out = [];
  for (const group of groups) {
    let found = false;
    for (const line of src.split('\n')) {
      const m = /^\s*syn(?:tax)?\s+keyword\s+(\S+)\s+(.*)$/.exec(line);
      if (!m || m[1] !== group) continue;
      found = true;
      for (const w of m[2].trim().split(/\s+/)) {
        if (/^(contained|transparent|skipwhite|skipempty|skipnl|conceal|display|fold)$/.test(w)) continue;
        if (/^(nextgroup|contains|containedin|cchar)=/.test(w)) continue;
        out.push(w);
      }
    }
    if (!found) throw new Error(`${file} has no keyword group ${group}`);
  }
  return out;
}

// The control words of MathJax's base TeX tables: the letters, symbols, delimiters and commands of
// TeX's and LaTeX's math mode. A few names are MathJax's own, not TeX's, and stay out.
function mathjaxControlWords() {
  require(path.join(mathjaxDir, 'js/input/tex/base/BaseMappings.js'));
  const { MapHandler } = require(path.join(mathjaxDir, 'js/input/tex/MapHandler.js'));
  const own = new Set(['mmlToken', 'bbFont', 'Rule', 'Space']);
  const out = [];
  for (const name of ['mathchar0mi', 'mathchar0mo', 'mathchar7', 'delimiter', 'macros']) {
    const map = MapHandler.getMap(name);
    if (!map) throw new Error(`MathJax has no map ${name}`);
    for (const key of map.map.keys()) {
      const word = key.replace(/^\\/, '');
      if (/^[A-Za-z]+$/.test(word) && !own.has(word)) out.push('\\' + word);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Lists the editor fixes itself, and short documented lists where no package has the language

const F = { WholeWord: 1, RightSide: 2, MatchCase: 4, InsideTag: 8, RegEx: 0x10 };

const given = {
  Bat: [
    ...'CALL DO ENDLOCAL ERRORLEVEL EXIST FOR GOTO IF IN NOT OFF ON PAUSE SETLOCAL SHIFT'.split(' ').map((w) => [w, 0, 1]),
    ['ECHO', 3, 3], ['%', 4, 0], ['@', 4, 0],
  ],
  INI: [['[', 0, 2]],
  JSON: [['false', 3, 5], ['null', 3, 5], ['true', 3, 5]],
  XML: [
    ...'!ATTLIST !DOCTYPE !ELEMENT !ENTITY !NOTATION'.split(' ').map((w) => [w, 1, 9]),
    ['&', 2, 4],
    ...'CDATA ENTITIES ENTITY ID IDREF IDREFS NMTOKEN NMTOKENS #FIXED #IMPLIED #REQUIRED'.split(' ').map((w) => [w, 3, 13]),
  ],
  Markdown: [
    [6, 20, String.raw`(?=(?:(?:(?<a>\*\*)(?<b>(?!\k<a>)[^\\\n]|\\[^\n])*?\k<a>)\g<b>*?)+\n?$)(?:\k<a>\g<b>+?\k<a>)`],
    [6, 20, String.raw`(?=(?:(?:(?<a>__)(?<b>(?!\k<a>)[^\\\n]|\\[^\n])*?\k<a>)\g<b>*?)+\n?$)(?:\b\k<a>\g<b>+?\k<a>\b)`],
    [7, 20, String.raw`(?=(?:(?:(?<a>==)(?<b>(?!\k<a>)[^\\\n]|\\[^\n])*?\k<a>)\g<b>*?)+\n?$)(?:\k<a>\g<b>+?\k<a>)`],
    [0, 20, String.raw`(?=(?:(?:(?<a>\*)(?<b>(?!\k<a>)[^\\\n]|\\[^\n])*?\k<a>)\g<b>*?)+\n?$)(?:\k<a>\g<b>+?\k<a>)`],
    [0, 20, String.raw`(?=(?:(?:(?<a>_)(?<b>(?!\k<a>)[^\\\n]|\\[^\n])*?\k<a>)\g<b>*?)+\n?$)(?:\b\k<a>\g<b>+?\k<a>\b)`],
    [3, 20, String.raw`(?=(?:(?:(?<a>` + '`' + String.raw`)(?<b>(?!\k<a>)[^\\\n]|\\[^\n])*?\k<a>)\g<b>*?)+\n?$)(?:\k<a>\g<b>+?\k<a>)`],
    [3, 20, String.raw`^ {0,3}((\*\s*){3,}|(_\s*){3,}|(-\s*){3,})$`],
    [5, 22, String.raw`^ {0,3}#{1,6}( |$)`],
    [4, 22, String.raw`^ {0,3}>`],
    [4, 20, String.raw`((^[^\S\n]*[\*\-+] )|(^[^\S\n]*[0-9]{1,9}[\.\)] ))(\[[ x]\] )?`],
    [2, 20, String.raw`\[[^\[\]\n]*\[[^\[\n]*\][^\[\n]*\]\([^\(\)\n]*\K\)`],
    [2, 20, String.raw`\[[^\[\]\n]*\[[^\[\n]*\][^\[\n]*\]\K\((?=[^\(\n]*\))`],
    [2, 20, String.raw`\[[^\[\]\n]*\[[^\]\n]*\][^\[\n]*\K\]`],
    [2, 20, String.raw`\[[^\[\]\n]*\]\([^\(\)\n]*\K\)`],
    [2, 20, String.raw`\[[^\[\]\n]*\]\K\((?=[^\(\n]*\))`],
    [2, 20, String.raw`\[[^\]\n]*\K\]:?`],
    [2, 20, String.raw`!?\[(?=[^\[\n]*?\])|!?\[(?=[^\[\]\n]*\[[^\[\n]*\][^\[\n]*\])`],
  ].map(([kind, flags, text]) => [text, kind, flags]),
};
const hashEntry = ['#', 3, F.RightSide];

// No package defines these; the words are those of each language's reference documentation.
const documented = {
  // UWSC: statements and built-in functions of the UWSC reference.
  uwscStatements: `IF THEN ELSE ELSEIF ENDIF IFB SELECT CASE DEFAULT SELEND FOR TO STEP NEXT IN WHILE WEND REPEAT UNTIL
    BREAK CONTINUE PROCEDURE FUNCTION FEND RESULT EXIT EXITEXIT DIM PUBLIC CONST CALL TEXTBLOCK ENDTEXTBLOCK
    CLASS ENDCLASS WITH ENDWITH TRY EXCEPT FINALLY ENDTRY HASHTBL OPTION THREAD MOD AND OR XOR NOT VAR TRUE FALSE
    NULL EMPTY NOTHING`,
  uwscFunctions: `ACW BTN CLKITEM CTRLWIN GETID GETITEM GETSTR GETCTLHND GETSLIDER SETSLIDER IDTOHND HNDTOID
    KBD MMV MOUSEORG SCKEY SENDSTR SLEEP STATUS MONITOR POSACC PEEKCOLOR CHKIMG SAVEIMG MSGBOX INPUT SLCTBOX
    POPUPMENU BALLOON FUKIDASI LOGPRINT PRINT MSGBOX STRCONV COPY POS LENGTH LENB CHR ASC CHRB ASCB TRIM REPLACE BETWEENSTR
    FORMAT VAL ISFLOAT SPLIT JOIN CALCARRAY SETCLEAR QSORT REVERSE RESIZE SLICE ABS ZCUT INT CEIL ROUND SQRT POWER EXP LN
    LOGN SIN COS TAN ARCSIN ARCCOS ARCTAN RANDOM GETTIME GETDIR DROPFILE DELETEFILE COPYFILE GETKEYSTATE FOPEN FCLOSE FGET
    FPUT FDELLINE READINI WRITEINI DELETEINI DOSCMD POWERSHELL EXEC SHEXEC KINDOFOS GETENV SENDSTR VARTYPE EVAL
    CREATEOLEOBJ GETACTIVEOLEOBJ GETOLEITEM OLEEVENT COM_ERR_IGN COM_ERR_RET SAFEARRAY SOUND BEEP SPEAK `,
  uwscConstants: `GET_ACTIVE_WIN GET_FROMPOINT_WIN GET_THISUWSC_WIN GET_LOGPRINT_WIN GET_BALLOON_WIN GET_FUKIDASI_WIN
    ST_TITLE ST_CLASS ST_X ST_Y ST_WIDTH ST_HEIGHT ST_VISIBLE ST_ACTIVE ST_BUSY ST_ISID ST_MAXIMIZED ST_MINIMIZED
    ST_NORMAL ST_PATH ST_PROCESS ST_MONITOR CLK_BTN CLK_LIST CLK_TAB CLK_MENU CLK_TREEVEW CLK_LISTVEW CLK_TOOLBAR
    CLK_LINK CLK_SHORT CLK_BACK CLK_MOUSEMOVE CLK_RIGHTCLK CLK_LEFTCLK CLK_DBLCLK BTN_YES BTN_NO BTN_OK BTN_CANCEL
    BTN_ABORT BTN_RETRY BTN_IGNORE LEFT RIGHT MIDDLE CLICK DOWN UP VK_SHIFT VK_CONTROL VK_ALT VK_RETURN VK_ESC VK_TAB
    VK_SPACE VK_BACK VK_DELETE VK_LEFT VK_RIGHT VK_UP VK_DOWN VK_HOME VK_END VK_PRIOR VK_NEXT VK_F1 VK_F2 VK_F3 VK_F4
    VK_F5 VK_F6 VK_F7 VK_F8 VK_F9 VK_F10 VK_F11 VK_F12 SW_SHOW SW_HIDE SW_MINIMIZE SW_MAXIMIZE SW_NORMAL
    SW_SHOWNORMAL SW_RESTORE SW_ACTIVATE SW_TOPMOST SW_NOTOPMOST SW_CLOSE F_READ F_WRITE F_EXISTS F_EXCLUSIVE F_LINECOUNT
    F_ALLTEXT F_TAB F_NOCR F_APPEND F_WRITE8 F_WRITE16 F_WRITE8B F_WRITE1 F_AUTOCLOSE SC_UPPERCASE SC_LOWERCASE SC_HIRAGANA
    SC_KATAKANA SC_HALFWIDTH SC_FULLWIDTH TRUE FALSE`,
  uwscVariables: `PARAM_STR G_SCREEN_W G_SCREEN_H G_SCREEN_C G_MOUSE_X G_MOUSE_Y G_TIME_YY G_TIME_MM G_TIME_DD G_TIME_HH
    G_TIME_NN G_TIME_SS G_TIME_ZZ G_TIME_WW G_TIME_YY2 G_TIME_MM2 G_TIME_DD2 G_TIME_HH2 G_TIME_NN2 G_TIME_SS2
    G_TIME_ZZ2 G_TIME_YY4 GET_UWSC_PRO GET_UWSC_VER GET_UWSC_DIR GET_UWSC_NAME GET_WIN_DIR GET_SYS_DIR GET_APPDATA_DIR
    GET_CUR_DIR GET_TEMP_DIR GET_FUNC_NAME TRY_ERRLINE TRY_ERRMSG COM_ERR_FLG CR TAB`,
  // Windows Script files: the XML elements and attributes of a .wsf or .wsc file.
  wsfElements: 'job package script object reference resource runtime named unnamed description example usage component',
  wsfAttributes: `id language src progid classid guid object version reference type name helpstring many required
    events error debug`,
  // CFML: the tags of the ColdFusion language reference (the functions come with their script form).
  cfmlTags: `cfabort cfapplet cfapplication cfargument cfassociate cfbreak cfcache cfcalendar cfcase cfcatch cfchart
    cfchartdata cfchartseries cfcol cfcollection cfcomponent cfcontent cfcontinue cfcookie cfdbinfo cfdefaultcase
    cfdirectory cfdiv cfdocument cfdocumentitem cfdocumentsection cfdump cfelse cfelseif cferror cfexchangecalendar
    cfexchangeconnection cfexchangecontact cfexchangefilter cfexchangemail cfexchangetask cfexecute cfexit cffeed
    cffile cffinally cfflush cfform cfformgroup cfformitem cfftp cffunction cfgrid cfgridcolumn cfgridrow cfgridupdate
    cfheader cfhtmlhead cfhttp cfhttpparam cfif cfimage cfimap cfimport cfinclude cfindex cfinput cfinsert cfinterface
    cfinvoke cfinvokeargument cflayout cflayoutarea cfldap cflocation cflock cflog cflogin cfloginuser cflogout cfloop
    cfmail cfmailparam cfmailpart cfmap cfmapitem cfmediaplayer cfmenu cfmenuitem cfmessagebox cfmodule cfntauthenticate
    cfobject cfobjectcache cfoutput cfparam cfpdf cfpdfform cfpdfformparam cfpdfparam cfpdfsubform cfpod cfpop
    cfpresentation cfpresentationslide cfpresenter cfprint cfprocessingdirective cfprocparam cfprocresult cfproperty
    cfquery cfqueryparam cfregistry cfreport cfreportparam cfrethrow cfreturn cfsavecontent cfschedule cfscript
    cfsearch cfselect cfset cfsetting cfsilent cfslider cfsprydataset cfstoredproc cfswitch cftable cftextarea
    cfthread cfthrow cftimer cftooltip cftrace cftransaction cftree cftreeitem cftry cfupdate cfwddx cfwindow cfxml
    cfzip cfzipparam`,
  // UWSC and Windows Script Components are written in any case.
};
const words = (s) => s.trim().split(/\s+/);

// ---------------------------------------------------------------------------------------------
// The 32 lists: each a sequence of [word, Kind, Flags]

const hl = (name, cats) => {
  const k = hljsKeywords(name);
  return cats.flatMap((c) => {
    if (!k[c]) throw new Error(`highlight.js ${name} has no ${c}`);
    return k[c];
  });
};
const aceMap = (name, which, classes) => {
  const map = aceKeywordMaps(name)[which];
  return classes.flatMap((c) => {
    if (!map[c]) throw new Error(`ace ${name} has no ${c}`);
    return map[c];
  });
};
const tag = (list, kind, flags) => list.map((w) => [w, kind, flags]);
// Only plain identifiers (and a few punctuation-led names) make keywords; drop the rest.
const isWordText = (w) => /^[!#$%&@A-Za-z_.\\][A-Za-z0-9_.:$#-]*$/.test(w) && !/[.:-]$/.test(w);

const html = aceHtmlNames();
const javaClasses = aceMap('java', 0, ['support.function']);
const javaKeywords = hl('java', ['keyword', 'literal', 'type']);
const javaPlatform = javaSe8Classes();
// A JSP page's own vocabulary: the servlet and JSP classes it works with, and the packages it uses
// without qualifying a name: java.lang, and the java.util and java.io that pages import.
const jspClasses = servletClasses().map(({ cls }) => cls);
const jspJavaClasses = javaPlatform.filter(({ pkg }) => /^java\.(lang|util|io)$/.test(pkg)).map(({ cls }) => cls);

const lists = [
  ['Arduino', [
    ...tag(hl('arduino', ['keyword']), 0, 5), ...tag(hl('arduino', ['literal']), 1, 5),
    ...tag(hl('arduino', ['type', '_type_hints']), 2, 5), ...tag(hl('arduino', ['built_in', '_hints']), 5, 5)]],
  ['Bat', given.Bat],
  ['C#', [...tag(hl('csharp', ['keyword', 'built_in', 'literal']), 0, 5), hashEntry]],
  ['C++', [...tag(hl('cpp', ['keyword', 'type', 'literal', 'built_in']), 0, 5), hashEntry]],
  ['ColdFusion', [
    ...tag(aceMap('javascript', 0, ['keyword', 'storage.type', 'constant.language', 'constant.language.boolean']), 0, 1),
    ...tag(words(documented.cfmlTags), 1, 1)]],
  ['CSS', tag(aceMap('css', 0, ['support.type']), 0, 1)],
  ['Delphi', tag(hl('delphi', ['keyword']), 0, 1)],
  ['HSP', tag(hl('hsp', ['keyword']), 0, 1)],
  // HTML5's names and, from Vim, the older ones that pages still carry (font, frameset, bgcolor, ...).
  ['HTML', [
    ...tag(html.elements, 1, 9), ...tag(vimKeywords('html.vim', ['htmlTagName', 'htmlSpecialTagName']), 1, 9),
    ...tag(html.attributes, 2, 9), ...tag(vimKeywords('html.vim', ['htmlArg']), 2, 9)]],
  ['INI', given.INI],
  ['Java', [...tag(javaKeywords, 0, 5), ...tag(javaClasses, 3, 5), ...tag(javaPlatform.map(({ cls }) => cls), 3, 5)]],
  ['JavaScript', [
    ...tag(hl('javascript', ['keyword']), 0, 5), ...tag(hl('javascript', ['literal']), 3, 5),
    ...tag(hl('javascript', ['built_in', 'variable.language']), 4, 5)]],
  ['JSON', given.JSON],
  ['JSP', [
    ...tag(javaKeywords, 0, 5), hashEntry, ...tag(javaClasses, 4, 5), ...tag(jspJavaClasses, 4, 5),
    ...tag(jspClasses, 5, 5)]],
  ['Markdown', given.Markdown],
  ['Perl', [
    ...tag(aceMap('perl', 0, ['keyword', 'constant.language']), 0, 5), ...tag(aceMap('perl', 0, ['support.function']), 3, 5)]],
  ['PerlScript', [
    ...tag(aceMap('perl', 0, ['keyword', 'constant.language']), 0, 5), ...tag(aceMap('perl', 0, ['support.function']), 3, 5),
    ...tag(aceMap('vbscript', 0, ['support.class.asp', 'support.class.collection.asp']), 4, 5)]],
  ['PHP', [
    ...tag([...aceSourceList('php_highlight_rules.js', 'keywords'), ...aceSourceList('php_highlight_rules.js', 'languageConstructs')], 0, 1),
    ...tag(aceSourceList('php_highlight_rules.js', 'builtinFunctions'), 3, 1)]],
  // The operators begin with "-", so they match without the whole-word rule. The commands are the
  // aliases and the cmdlets of PowerShell's own modules (Microsoft.PowerShell.*), which every
  // PowerShell has; the modules of Windows' features and server roles stay out.
  ['PowerShell', [
    ...tag(hl('powershell', ['keyword']), 0, 1), ...tag(aceMap('powershell', 0, ['keyword']), 0, 1),
    ...tag(vimKeywords('ps1.vim', ['ps1Operator']), 0, 0), ...tag(hl('powershell', ['built_in']), 1, 1),
    ...tag(Object.entries(acePowerShellCmdlets()).filter(([m]) => m.startsWith('Microsoft.PowerShell.')).flatMap(([, c]) => c), 1, 1),
    ...tag(vimKeywords('ps1.vim', ['ps1Constant']), 3, 1)]],
  ['Python', tag(hl('python', ['keyword']), 0, 5)],
  ['RHTML', null], // the Ruby list
  ['Ruby', [
    ...tag(aceMap('ruby', 0, ['keyword']), 0, 5), ...tag(aceMap('ruby', 0, ['constant.language']), 3, 5),
    ...tag(aceMap('ruby', 0, ['variable.language']), 4, 5), ...tag(aceMap('ruby', 0, ['support.function']), 5, 5)]],
  ['SQL', tag([
    ...hl('sql', ['keyword', 'type', 'built_in', 'literal']),
    ...aceMap('mysql', 0, ['keyword', 'storage.type', 'support.function']),
    ...aceMap('sqlserver', 0, ['keyword', 'storage.type', 'support.function', 'constant.language'])], 0, 1)],
  ['TeX', [...tag(hl('latex', ['keyword']), 0, 5), ...tag(latexControlWords(), 0, 5), ...tag(mathjaxControlWords(), 0, 5)]],
  ['Text', []],
  ['TypeScript', [
    ...tag(hl('typescript', ['keyword']), 0, 5), ...tag(hl('typescript', ['literal']), 3, 5),
    ...tag(hl('typescript', ['built_in', 'variable.language']), 4, 5)]],
  ['UWSC', [
    ...tag(words(documented.uwscStatements), 0, 1), ...tag(words(documented.uwscConstants), 3, 1),
    ...tag(words(documented.uwscFunctions), 4, 1), ...tag(words(documented.uwscVariables), 4, 1)]],
  ['VBScript', [
    ...tag(aceMap('vbscript', 0, ['keyword.control.asp', 'storage.type.asp', 'storage.modifier.asp', 'keyword.operator.asp']), 0, 1),
    ...tag(hl('vbscript', ['keyword']), 0, 1),
    ...tag(aceMap('vbscript', 0, ['constant.language.asp', 'variable.language.vb.asp']), 3, 1),
    ...tag(aceMap('vbscript', 0, ['support.function.vb.asp', 'support.function.asp', 'support.function.event.asp']), 4, 1),
    ...tag(hl('vbscript', ['built_in']), 4, 1),
    ...tag(aceMap('vbscript', 0, ['support.type.vb.asp', 'support.constant.asp']), 5, 1),
    ...tag(aceMap('vbscript', 0, ['support.class.asp', 'support.class.vb.asp', 'support.class.collection.asp']), 6, 1)]],
  ['VisualBasic', [
    // Visual Basic .NET's keywords; its library functions are those that Visual Basic had before it.
    ...tag(hl('vbnet', ['keyword', 'literal']), 0, 1), hashEntry, ...tag(hl('vbnet', ['built_in', 'type']), 4, 1), ...tag(vimKeywords('vb.vim', ['vbFunction']), 4, 1)]],
  ['Windows Script', [
    ...tag(words(documented.wsfElements), 1, 9), ...tag(words(documented.wsfAttributes), 2, 9),
    ['<?XML', 3, 4], ['CDATA', 3, 13]]],
  ['x86 Assembler', [
    ...tag(hl('x86asm', ['keyword']), 3, 1), ...tag(hl('x86asm', ['built_in']), 4, 1), ...tag(hl('x86asm', ['meta']), 5, 1)]],
  ['XML', given.XML],
];
lists[lists.findIndex(([n]) => n === 'RHTML')][1] = lists.find(([n]) => n === 'Ruby')[1];

// Drops entries that are not plain words (regular expressions only where the flags say so) and
// duplicates within a Kind: exact for MatchCase words, ignoring ASCII case otherwise.
function clean(entries) {
  const seen = new Set();
  const out = [];
  for (const [w, kind, flags] of entries) {
    if (!(flags & F.RegEx) && !isWordText(w) && !/^-[a-z]+$/.test(w) && w !== '[' && w !== '<?XML') continue;
    const key = `${kind}\u0000${flags & F.MatchCase ? w : w.toUpperCase()}`;
    if (seen.has(key)) continue;
    seen.add(key);
    out.push([w, kind, flags]);
  }
  return out;
}

const cString = (s) => '"' + s.replace(/\\/g, '\\\\').replace(/"/g, '\\"') + '"';
let kw = '// Generated by scripts/gen_veskcfg_tables.mjs from highlight.js 11.11.1, ace-code 1.45.2, OpenJDK 17\'s\n';
kw += '// ct.sym, the Servlet 4.0 and JSP 2.3 API jars, Vim 9\'s syntax files and mathjax-full 3.2.2; do not edit.\n';
kw += '// The 32 built-in keyword lists by mode index; each ends with an all-zero entry. Included by\n';
kw += '// ConfigLibrary.cpp.\n';
const counts = [];
lists.forEach(([name, entries], i) => {
  const list = clean(entries);
  for (const [w] of list) if (/[^\x20-\x7e]/.test(w)) throw new Error(`${name}: non-ASCII ${w}`);
  const spread = {};
  for (const [, k] of list) spread[k] = (spread[k] || 0) + 1;
  counts.push(`${i + 1} ${name}: ${list.length} (${Object.entries(spread).map(([k, n]) => `${k}: ${n}`).join(', ')})`);
  kw += `\n// ${i + 1} ${name}: ${list.length} words\nconstexpr TWordRec Words${i + 1}[] = {\n`;
  for (const [w, kind, flags] of list) kw += `    {${cString(w)}, ${kind}, ${flags}, {}},\n`;
  kw += '    {nullptr, 0, 0, {}},\n};\n';
});
kw += '\nconstexpr const TWordRec* WordLists[ConfigModeCount] = {\n';
for (let i = 0; i < lists.length; i += 8)
  kw += '    ' + lists.slice(i, i + 8).map((_, j) => `Words${i + j + 1}`).join(', ') + ',\n';
kw += '};\n';
fs.writeFileSync(path.join(outDir, 'KeywordTables.inc'), kw);
console.error(counts.join('\n'));

// ---------------------------------------------------------------------------------------------
// Themes

const NONE = 0x1fffffff;
const SYS_WINDOW = 0xff000005;
const SYS_WINDOWTEXT = 0xff000008;
const ELEMENTS = `General Selection MultiSelection CaretColor ImeCaretColor CurrentLine EvenLines Hyperlink ColorString String
  Comment Script Bracket Tag Keyword1 Keyword2 Keyword3 Keyword4 Keyword5 Keyword6 Keyword7 Keyword8 CRLF Wrap Tab Eof
  Caret LineNumbers ChangedLineNumbers SelectedLineNumbers LineNumbersLine Ruler RulerLine VerticalLine IndentGuides
  SBAlphabetic SBNumber SBSymbol SBKatakana SBSpace DBAlphabet DBNumber DBSymbol DBHiragana DBKatakana DBKanji DBSpace
  Bookmark Spell SearchString AutoMarker Marker1 Marker2 Marker3 Marker4 Marker5 Marker6 Marker7 Marker8
  IndicatorModified IndicatorSaved ScrollBarModified ScrollBarSaved ScrollBarBookmark ScrollBarFound ScrollBarCaret
  Foreign Other Control Invalid`.trim().split(/\s+/);
const SINGLE = new Set(['CaretColor', 'ImeCaretColor']);

// The editor's default colour block (Windows Classic is exactly this).
const item = (fore = NONE, back = NONE, style = 0) => ({ fore, back, style });
const classic = {
  General: item(SYS_WINDOWTEXT, SYS_WINDOW), Selection: item(NONE, 0xd77800), Hyperlink: item(0xff0000, NONE, 4),
  ColorString: item(0x170bc8, NONE, 4), String: item(0x1515a3), Comment: item(0x008000), Bracket: item(NONE, NONE, 1),
  Tag: item(0xff0000), Keyword1: item(0xff0000), Keyword2: item(0x000080), Keyword3: item(0x0000ff),
  Keyword4: item(0x808000), Keyword5: item(0x7f371f), Keyword6: item(0xc4088f), Keyword7: item(0x1f5374),
  Keyword8: item(0xffffff, 0x800080), CRLF: item(0xaf912b), Wrap: item(0xaf912b), Tab: item(0xaf912b),
  Eof: item(0xaf912b), Caret: item(0xaf912b), VerticalLine: item(0xaf912b), IndentGuides: item(0xd9d9d9),
  SBSpace: item(0xaf912b), DBSpace: item(0xaf912b), Bookmark: item(NONE, 0xfadbcc), Spell: item(NONE, NONE, 8),
  SearchString: item(NONE, 0x4db9f6), AutoMarker: item(NONE, NONE, 4), Marker1: item(NONE, 0xb8b9fe),
  Marker2: item(NONE, 0xb3e0fe), Marker3: item(NONE, 0xb0f0ff), Marker4: item(NONE, 0xadf9c2),
  Marker5: item(NONE, 0xffd6b3), Marker6: item(NONE, 0xffd2f6), Marker7: item(NONE, 0xd2bdfe),
  Marker8: item(NONE, 0xcadeed), IndicatorModified: item(NONE, 0x008cae), IndicatorSaved: item(NONE, 0x107c10),
  ScrollBarModified: item(NONE, SYS_WINDOW), ScrollBarSaved: item(NONE, SYS_WINDOW), ScrollBarBookmark: item(NONE, SYS_WINDOW),
  ScrollBarFound: item(NONE, SYS_WINDOW), ScrollBarCaret: item(NONE, SYS_WINDOW), Control: item(0xaf912b),
  Invalid: item(NONE, 0x3affff),
};

// Colours: theme files give "#RRGGBB" (maybe with alpha); records hold 0x00BBGGRR.
const rgb = (hex) => {
  const h = hex.replace('#', '');
  return { r: parseInt(h.slice(0, 2), 16), g: parseInt(h.slice(2, 4), 16), b: parseInt(h.slice(4, 6), 16),
           a: h.length >= 8 ? parseInt(h.slice(6, 8), 16) / 255 : 1 };
};
const toRef = ({ r, g, b }) => (b << 16) | (g << 8) | r;
const fromRef = (c) => ({ r: c & 0xff, g: (c >> 8) & 0xff, b: (c >> 16) & 0xff });
const mix = (a, b, t) => ({ r: Math.round(a.r * t + b.r * (1 - t)), g: Math.round(a.g * t + b.g * (1 - t)),
                           b: Math.round(a.b * t + b.b * (1 - t)) });
const lum = ({ r, g, b }) => {
  const f = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
  return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
};
const contrast = (a, b) => { const x = lum(a), y = lum(b); return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05); };

// A colour given by a theme over its background (alpha blended away).
const over = (hex, bg) => { const c = rgb(hex); return c.a < 1 ? mix(c, bg, c.a) : c; };

// The first rule that colours one of the scopes: an exact token first, then a token under it.
function scopeRule(theme, scopes) {
  const tokens = (r) => String(r.token).split(',').map((s) => s.trim());
  for (const s of scopes) {
    const r = theme.rules.find((r) => r.foreground && tokens(r).includes(s));
    if (r) return r;
  }
  for (const s of scopes) {
    const r = theme.rules.find((r) => r.foreground && tokens(r).some((t) => t.startsWith(s + '.')));
    if (r) return r;
  }
  return null;
}

// Moves a colour away from the background until it reaches the contrast ratio.
function ensureContrast(c, bg, ratio, towards) {
  let t = 0;
  let out = c;
  while (contrast(out, bg) < ratio && t < 1) {
    t += 0.02;
    out = mix(towards, c, t);
  }
  return out;
}

// One theme from a TextMate theme converted to JSON.
function fromTextMate(theme) {
  const c = theme.colors;
  const bg = rgb(c['editor.background']);
  const fg = rgb(c['editor.foreground']);
  const dark = lum(bg) < 0.25;
  const fore = (...scopes) => {
    const r = scopeRule(theme, scopes);
    return r ? toRef(over('#' + r.foreground, bg)) : NONE;
  };
  const t = {};
  t.General = item(toRef(fg), toRef(bg));
  t.Selection = item(NONE, c['editor.selectionBackground'] ? toRef(over(c['editor.selectionBackground'], bg)) : toRef(mix(fg, bg, 0.25)));
  if (c['editor.lineHighlightBackground']) t.CurrentLine = item(NONE, toRef(over(c['editor.lineHighlightBackground'], bg)));
  t.String = item(fore('string'));
  t.Comment = item(fore('comment'));
  t.Tag = item(fore('entity.name.tag', 'meta.tag'));
  t.Hyperlink = item(fore('markup.underline.link', 'string.other.link', 'keyword'), NONE, 4);
  t.ColorString = item(fore('constant.other.color', 'constant.numeric', 'constant'), NONE, 4);
  t.Keyword1 = item(fore('keyword', 'storage'));
  t.Keyword2 = item(fore('entity.name.tag', 'meta.tag', 'storage.type'));
  t.Keyword3 = item(fore('entity.other.attribute-name', 'entity.name.function'));
  t.Keyword4 = item(fore('support.class', 'support.type', 'storage.type', 'entity.name.class', 'entity.name.type'));
  t.Keyword5 = item(fore('support.function', 'support.constant', 'entity.name.function'));
  t.Keyword6 = item(fore('constant.language', 'constant', 'constant.numeric'));
  t.Keyword7 = item(fore('variable.language', 'variable', 'variable.parameter'));
  const invalid = theme.rules.find((r) => String(r.token).split(',').map((s) => s.trim()).includes('invalid'));
  t.Keyword8 = invalid && invalid.background
    ? item(toRef(over('#' + (invalid.foreground || c['editor.foreground'].slice(1)), bg)), toRef(over('#' + invalid.background, bg)))
    : item(toRef(bg), t.Keyword1.fore !== NONE ? t.Keyword1.fore : toRef(fg));
  return finish(t, fg, bg, dark, c['editorWhitespace.foreground'] ? over(c['editorWhitespace.foreground'], bg) : null,
                c['editorIndentGuide.background'] ? over(c['editorIndentGuide.background'], bg) : null);
}

// The elements derived from the text colours: marks, guides and the marker backgrounds.
function finish(t, fg, bg, dark, whitespace, indentGuide) {
  const marks = toRef(whitespace && contrast(whitespace, bg) >= 1.6 ? whitespace : mix(fg, bg, 0.4));
  for (const e of ['CRLF', 'Wrap', 'Tab', 'Eof', 'Caret', 'VerticalLine', 'SBSpace', 'DBSpace', 'Control']) t[e] = item(marks);
  t.IndentGuides = item(toRef(indentGuide || mix(fg, bg, 0.15)));
  // Marker, search and bookmark backgrounds: the editor's defaults, toned down on dark themes so
  // the light text stays readable over them.
  for (const e of ['Bookmark', 'SearchString', 'Marker1', 'Marker2', 'Marker3', 'Marker4', 'Marker5', 'Marker6',
                   'Marker7', 'Marker8', 'Invalid'])
    t[e] = item(NONE, dark ? toRef(mix(fromRef(classic[e].back), bg, 0.35)) : classic[e].back);
  return t;
}

// Themes designed here, for names no package defines; the same fields a theme file gives.
function designed(fgHex, bgHex, opts) {
  const fg = rgb(fgHex), bg = rgb(bgHex);
  const ref = (hex) => (hex ? toRef(rgb(hex)) : NONE);
  const t = { General: item(toRef(fg), toRef(bg)), Selection: item(NONE, ref(opts.selection)) };
  if (opts.line) t.CurrentLine = item(NONE, ref(opts.line));
  t.String = item(ref(opts.string));
  t.Comment = item(ref(opts.comment));
  t.Tag = item(ref(opts.tag));
  t.Hyperlink = item(ref(opts.link), NONE, 4);
  t.ColorString = item(ref(opts.number), NONE, 4);
  t.Keyword1 = item(ref(opts.keyword));
  t.Keyword2 = item(ref(opts.tag));
  t.Keyword3 = item(ref(opts.attribute));
  t.Keyword4 = item(ref(opts.type));
  t.Keyword5 = item(ref(opts.func));
  t.Keyword6 = item(ref(opts.number));
  t.Keyword7 = item(ref(opts.variable));
  t.Keyword8 = item(ref(opts.invalidFore), ref(opts.invalidBack));
  return finish(t, fg, bg, lum(bg) < 0.25, opts.whitespace ? rgb(opts.whitespace) : null, null);
}

const readTheme = (file) => JSON.parse(fs.readFileSync(path.join(themesDir, 'themes', file + '.json'), 'utf8'));
const monokai = readTheme('Monokai');
const themes = [
  ["All Hallow's Eve", fromTextMate(readTheme('All Hallows Eve'))],
  ['Amy', fromTextMate(readTheme('Amy'))],
  ['Blackboard', fromTextMate(readTheme('Blackboard'))],
  ['Cobalt', fromTextMate(readTheme('Cobalt'))],
  ['Dawn', fromTextMate(readTheme('Dawn'))],
  ['Espresso Libre', fromTextMate(readTheme('Espresso Libre'))],
  ['IDLE', fromTextMate(readTheme('IDLE'))],
  ['iPlastic', fromTextMate(readTheme('iPlastic'))],
  ['LAZY', fromTextMate(readTheme('LAZY'))],
  ['Mac Classic', fromTextMate(readTheme('Textmate (Mac Classic)'))],
  ['Monokai', fromTextMate(monokai)],
  // Monokai's colours on a deeper background.
  ['Monokai Dark', fromTextMate({ ...monokai, colors: { ...monokai.colors, 'editor.background': '#1E1F1C',
    'editor.lineHighlightBackground': '#272822', 'editor.selectionBackground': '#414339' } })],
  ['Pastels on Dark', fromTextMate(readTheme('Pastels on Dark'))],
  // A quiet light theme of soft, mid-tone accents.
  ['Sixteen', designed('#3B3B3B', '#FCFCFA', { selection: '#D6E4F0', line: '#F2F2EE', string: '#3E7D1F',
    comment: '#7E7E7A', keyword: '#8E44AD', tag: '#B03A2E', attribute: '#AF601A', type: '#1F618D', func: '#2874A6',
    number: '#B9770E', variable: '#76448A', link: '#2874A6', invalidFore: '#FFFFFF', invalidBack: '#C0392B',
    whitespace: '#C8C8C4' })],
  ['Slush & Poppies', fromTextMate(readTheme('Slush and Poppies'))],
  ['SpaceCadet', fromTextMate(readTheme('SpaceCadet'))],
  ['Sunburst', fromTextMate(readTheme('Sunburst'))],
  ['Twilight', fromTextMate(readTheme('Twilight'))],
  ['Windows Classic', null],
  // The dark scheme of Windows' own developer tools.
  ['Windows Dark', designed('#DCDCDC', '#1E1E1E', { selection: '#264F78', line: '#282828', string: '#D69D85',
    comment: '#57A64A', keyword: '#569CD6', tag: '#569CD6', attribute: '#9CDCFE', type: '#4EC9B0', func: '#DCDCAA',
    number: '#B5CEA8', variable: '#C586C0', link: '#3794FF', invalidFore: '#FFFFFF', invalidBack: '#A31515',
    whitespace: '#505050' })],
  // Ink on paper: no syntax colours, only the comments set back.
  ['Zen', designed('#141426', '#F9F9FA', { selection: '#5F6269', comment: '#8C9196', whitespace: '#C8C8CC' })],
  ['Zen Dark', designed('#E0E0E6', '#1C1C21', { selection: '#4A4D55', comment: '#9A9EA6', whitespace: '#505058' })],
  ['Zenburnesque', fromTextMate(readTheme('Zenburnesque'))],
];

// Values fixed by the editor (foreground, background, style where set); they stand as given.
const fixed = {
  'Mac Classic': { General: [0x000000, 0xffffff], Selection: [NONE, 0xffa96c], Comment: [0xff6600, NONE],
                   Keyword1: [0xff0000, NONE], String: [0x076a03, NONE] },
  Monokai: { General: [0xf2f8f8, 0x232928], Selection: [NONE, 0x647478], Comment: [0x5d7074, NONE],
             Keyword1: [0x7224f9, NONE], String: [0x74dbe7, NONE] },
  'Windows Dark': { General: [0xdcdcdc, 0x1e1e1e], Selection: [NONE, 0xff9933], Comment: [0x4aa657, NONE],
                    Keyword1: [0xd69c56, NONE], String: [0x859dd6, NONE] },
  Zen: { General: [0x261414, 0xfaf9f9], Selection: [NONE, 0x69625f], Comment: [0x96918c, NONE],
         Keyword1: [NONE, NONE], String: [NONE, NONE] },
};
const boldKeyword1 = new Set(['Mac Classic', 'Pastels on Dark']);
const boldKeyword2 = new Set(['Espresso Libre', 'iPlastic', 'Mac Classic']);
const adjusted = [];

const records = themes.map(([name, t]) => {
  if (!t) return { name, t: { ...classic } };
  for (const [e, [fore, back]] of Object.entries(fixed[name] || {})) t[e] = item(fore, back);
  // Readability of what was taken or chosen here: text 4.5:1, comments 3:1 on the background.
  const isFixed = (e) => fixed[name] && fixed[name][e];
  const bg = fromRef(t.General.back), fg = fromRef(t.General.fore);
  if (!isFixed('General') && contrast(fg, bg) < 4.5) {
    t.General.fore = toRef(ensureContrast(fg, bg, 4.5, lum(bg) < 0.5 ? rgb('#FFFFFF') : rgb('#000000')));
    adjusted.push(`${name} General`);
  }
  if (!isFixed('Comment') && t.Comment.fore !== NONE && contrast(fromRef(t.Comment.fore), bg) < 3) {
    t.Comment.fore = toRef(ensureContrast(fromRef(t.Comment.fore), bg, 3, fromRef(t.General.fore)));
    adjusted.push(`${name} Comment`);
  }
  return { name, t };
});

const hex = (v) => '0x' + (v >>> 0).toString(16).toUpperCase().padStart(8, '0');
let out = '// Generated by scripts/gen_veskcfg_tables.mjs from monaco-themes 0.4.8 and the editor\'s own\n';
out += '// defaults; do not edit. The 23 built-in themes by index. Included by ConfigLibrary.cpp.\n';
out += '// Colours lifted for contrast (text 4.5:1, comments 3:1): ' + (adjusted.join(', ') || 'none') + '.\n\n';
out += 'constexpr int32_t C(uint32_t v) { return static_cast<int32_t>(v); }\n\n';
out += 'constexpr TThemeRec ThemeRecs[ConfigThemeCount] = {\n';
records.forEach(({ name, t }, i) => {
  out += `    // ${i + 1} ${name}\n    {\n`;
  for (const e of ELEMENTS) {
    if (SINGLE.has(e)) { out += `        .${e} = C(${hex(NONE)}),\n`; continue; }
    const it = t[e] || classic[e] || item();
    let style = classic[e] ? classic[e].style : 0;
    if ((e === 'Keyword1' && boldKeyword1.has(name)) || (e === 'Keyword2' && boldKeyword2.has(name))) style = 1;
    const back = e.startsWith('ScrollBar') ? SYS_WINDOW : it.back;
    out += `        .${e} = {C(${hex(it.fore)}), C(${hex(back)}), ${style}, {}},\n`;
  }
  out += '    },\n';
});
out += '};\n';
fs.writeFileSync(path.join(outDir, 'ThemeTable.inc'), out);
console.error('contrast adjusted: ' + (adjusted.join(', ') || 'none'));
