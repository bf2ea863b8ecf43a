#!/usr/bin/env python3
"""Lists every global of one layer that code of a higher layer writes.

A global here is a namespace-scope variable declared in a header (extern or inline), a static data
member, or a function without parameters that hands out a non-const reference (an accessor of a
function-local static). A write is an assignment to it or to one of its members or elements, an
increment, or a call of a common mutating member (push_back, clear, Add, ...) on it. The layer order
is the root CMakeLists.txt's. Tests are left out unless --tests is given: a test sets what its fixture
needs. The matching works on text with comments and strings removed, so a local of a higher layer
that happens to share a global's name shows up too: read the lines it prints.

Run from the top of the tree: python3 scripts/find_globals_written_from_above.py [--tests] [--brief]
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(".")


def layers():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    names = []
    for var in ("VESK_PORTABLE_COMPONENTS", "VESK_WINDOWS_COMPONENTS"):
        m = re.search(r"set\(" + var + r"\s+([^)]*)\)", text)
        names += m.group(1).split()
    return names


def strip_code(text):
    """Blanks comments, string and character literals, keeping line breaks so line numbers hold."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"' and re.search(r'(?<![\w])(?:u8|u|U|L)?R$', text[max(0, i - 3):i]):
            m = re.match(r'"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum() \
                    and re.match(r"[0-9a-fA-F]", text[i - 1]) and re.search(r"\b[0-9][0-9a-fA-FxX']*$", text[:i]):
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def strip_templates(s):
    """Drops template argument lists so a std::function<void(int)> type has no parenthesis left."""
    prev = None
    while prev != s:
        prev = s
        s = re.sub(r"<[^<>;{}]*>", "", s)
    return s


STATIC_DECL = re.compile(r"\bstatic\b")


def declared_name(stmt):
    """The variable a declaration statement declares, or None when it declares no variable."""
    s = strip_templates(stmt)
    s = re.sub(r"\[\[[^\]]*\]\]", "", s)
    head = re.split(r"=|\{", s, maxsplit=1)[0]
    if "(" in head:
        # A function pointer declarator: void (*Name)(...)
        m = re.search(r"\(\s*\*\s*(\w+)\s*\)\s*\(", head)
        return m.group(1) if m else None
    if re.search(r"\b(using|typedef|friend|enum|class|struct|union|template|operator|static_assert)\b", head):
        if not re.search(r"\b(class|struct)\s+\w+\s*[*&]?\s*\w+\s*$", head):
            return None
    m = re.search(r"(\w+)\s*(\[[^\]]*\]\s*)*$", head.strip())
    if not m or m.group(1) in ("default", "delete", "public", "private", "protected"):
        return None
    # A lone word is no declaration.
    if not re.search(r"\w[\w:\s*&>]*[\s*&>]\s*" + m.group(1), head):
        return None
    return m.group(1)


def is_const(stmt):
    s = strip_templates(stmt)
    head = re.split(r"=|\{", s, maxsplit=1)[0]
    if re.search(r"\b(constexpr|constinit)\b", head) and "constinit" not in head:
        return True
    # const T x / T const x are constant; const T* p is a pointer that can be set again.
    if re.search(r"\*\s*const\s+\w+\s*(\[|$)", head.strip()):
        return True
    if re.search(r"\bconst\b", head) and "*" not in head:
        return True
    return False


def accessor_name(stmt):
    """A function without parameters that returns a non-const reference: T& Name()."""
    s = strip_templates(stmt)
    m = re.search(r"(?:^|[\s;])((?:[\w:]+\s+)*)([\w:]+)\s*&\s*(\w+)\s*\(\s*(void)?\s*\)\s*(noexcept)?\s*$", s.strip())
    if not m:
        return None
    before = m.group(1) + m.group(2)
    if re.search(r"\bconst\b", before) or m.group(3) == "operator":
        return None
    return m.group(3)


def scan_header(path, rel):
    """Yields (name, owner class or '', kind, line) for each global a header declares."""
    text = strip_code(path.read_text(encoding="utf-8", errors="replace"))
    text = re.sub(r"^[ \t]*#.*$", "", text, flags=re.M)
    stack = []  # ('ns'|'class'|'block', class name)
    stmt, stmt_line = [], None
    line = 1
    i, n = 0, len(text)

    def scope():
        if all(k == "ns" for k, _ in stack):
            return "ns", ""
        if stack and stack[-1][0] == "class" and all(k in ("ns", "class") for k, _ in stack):
            return "class", "::".join(c for k, c in stack if k == "class")
        return None, None

    results = []

    def finish(text_, at):
        kind, owner = scope()
        if kind is None:
            return
        s = " ".join(text_.split())
        if not s:
            return
        s = re.sub(r"^(public|private|protected)\s*:\s*", "", s)
        s = re.sub(r"^(\w+\s*:\s*)(?!:)", "", s) if re.match(r"^(public|private|protected)\b", s) else s
        if kind == "ns":
            if re.match(r"^extern\s+\"", s):
                return
            acc = accessor_name(s)
            if acc and not s.startswith("static "):
                results.append((acc, "", "accessor", at))
                return
            if "extern" in s.split() or s.startswith("inline ") or re.match(r"^(static\s+)?inline\b", s):
                if is_const(s):
                    return
                name = declared_name(s)
                if name:
                    results.append((name, "", "variable", at))
        else:
            if not STATIC_DECL.search(s.split("=")[0]):
                return
            acc = accessor_name(s)
            if acc:
                results.append((acc, owner, "accessor", at))
                return
            if is_const(s):
                return
            name = declared_name(s)
            if name:
                results.append((name, owner, "static member", at))

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
        if c == "{":
            head = " ".join(stmt).strip() if False else "".join(stmt)
            flat = strip_templates(head)
            if re.search(r"\bnamespace\b", flat) and "=" not in flat:
                stack.append(("ns", ""))
                stmt, stmt_line = [], None
            elif re.search(r"\b(class|struct|union)\b", flat) and "(" not in flat and "=" not in flat \
                    and not re.search(r"\benum\b", flat):
                m = re.search(r"\b(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(?:alignas\([^)]*\)\s*)?(\w+)", flat)
                stack.append(("class", m.group(1) if m else "?"))
                stmt, stmt_line = [], None
            else:
                # A function body, an enum, or a braced initializer: skip to its end.
                depth, j = 1, i + 1
                while j < n and depth:
                    if text[j] == "{":
                        depth += 1
                    elif text[j] == "}":
                        depth -= 1
                    elif text[j] == "\n":
                        line += 1
                    j += 1
                is_init = re.search(r"(=\s*$|\w\s*$)", flat) and ")" not in flat.split("=")[-1]
                if re.search(r"\benum\b", flat) or not is_init:
                    # Function bodies and enums end the statement; a declarator may follow an enum.
                    if re.search(r"\)\s*(const|noexcept|override|final|->[^{]*|\s)*$", flat) or re.search(r"\benum\b", flat):
                        stmt, stmt_line = [], None
                        i = j
                        continue
                stmt.append("{}")
                i = j
                continue
        elif c == "}":
            if stack:
                stack.pop()
            stmt, stmt_line = [], None
        elif c == ";":
            finish("".join(stmt), stmt_line or line)
            stmt, stmt_line = [], None
        else:
            if stmt_line is None and not c.isspace():
                stmt_line = line
            stmt.append(c)
        i += 1
    for name, owner, kind, at in results:
        yield name, owner, kind, at


MUTATORS = r"(?:push_back|emplace_back|pop_back|clear|Clear|Add|AddObject|Append|Insert|Delete|assign|Assign|" \
           r"resize|reserve|reset|insert|erase|swap|emplace|SetText|LoadFromFile|SetValue|WriteString|" \
           r"WriteInteger|WriteBool|EraseSection|DeleteKey|store|fetch_add|exchange)"


DECLARES = re.compile(r"(?:\b(?!return\b|else\b|case\b|do\b)[A-Za-z_]\w*|[*&>])\s+$")


def write_patterns(name, owner, kind):
    q = re.escape(name)
    if owner:
        last = re.escape(owner.split("::")[-1])
        # Unqualified too: a derived class of a higher layer names its base's static member bare.
        ref = r"(?:\b" + last + r"::|(?<![\w.>:]))" + q + r"\b"
    else:
        ref = r"(?<![\w.>:])(?:\w+::)*" + q + r"\b"
    if kind == "accessor":
        ref += r"\s*\(\s*\)"
    member = r"(?:\s*(?:\.|->)\s*\w+|\s*\[[^\]]*\]|\s*\(\s*\))*"
    assign = r"\s*(?:=(?!=)|[-+*/|&^%]=|<<=|>>=)"
    pats = [
        ref + member + assign,
        r"(?:\+\+|--)\s*" + ref,
        ref + member + r"\s*(?:\+\+|--)",
        ref + member + r"\s*(?:\.|->)\s*" + MUTATORS + r"\s*\(",
    ]
    if kind == "accessor":
        pats = pats[:1] + pats[3:]
    return [re.compile(p) for p in pats]


def main():
    with_tests = "--tests" in sys.argv
    brief = "--brief" in sys.argv
    order = layers()

    def layer_of(rel):
        best = None
        for idx, name in enumerate(order):
            if rel == name or rel.startswith(name + "/"):
                if best is None or len(name) > len(order[best]):
                    best = idx
        return best

    files = {}
    for p in sorted(ROOT.rglob("*")):
        if p.suffix not in (".h", ".cpp") or not p.is_file():
            continue
        rel = p.relative_to(ROOT).as_posix()
        if rel.startswith("build") or rel.startswith("bench/") or "/page/" in rel:
            continue
        li = layer_of(rel)
        if li is None:
            continue
        files[rel] = (li, p)

    globals_ = []
    for rel, (li, p) in files.items():
        if p.suffix != ".h" or "/tests/" in rel:
            continue
        for name, owner, kind, at in scan_header(p, rel):
            globals_.append((li, rel, name, owner, kind, at))

    stripped = {}
    for rel, (li, p) in files.items():
        if "/tests/" in rel and not with_tests:
            continue
        stripped[rel] = strip_code(p.read_text(encoding="utf-8", errors="replace"))

    own = {(name, li) for li, rel, name, owner, kind, at in globals_ if not owner}
    found = []
    for li, rel, name, owner, kind, at in globals_:
        pats = write_patterns(name, owner, kind)
        writers = []
        for frel, whole in stripped.items():
            if files[frel][0] <= li or name not in whole:
                continue
            if (name, files[frel][0]) in own:
                continue  # that layer declares a global of its own under this name
            for k, text in enumerate(whole.splitlines(), 1):
                if name not in text:
                    continue
                for pt in pats:
                    m = pt.search(text)
                    # A declaration of a field or local under the same name (T Name = ...) is no write.
                    if m and not DECLARES.search(text[:m.start()]):
                        writers.append((frel, k, text.strip()))
                        break
        if writers:
            found.append((li, rel, name, owner, kind, at, writers))

    for li, rel, name, owner, kind, at, writers in found:
        full = (owner + "::" if owner else "") + name + ("()" if kind == "accessor" else "")
        print(f"{order[li]:16} {full}  ({kind}, {rel}:{at})")
        if brief:
            continue
        for frel, k, text in writers:
            print(f"    {order[files[frel][0]]:16} {frel}:{k}: {text[:110]}")
    print(f"{len(found)} globals of a lower layer written from a higher one"
          f" ({len(globals_)} globals declared in headers)")


if __name__ == "__main__":
    main()
