#!/usr/bin/env python3
"""Lists the functions declared at namespace scope in core/**/*.h that no code of the programs
calls, and fails unless each one is on scripts/unused_api_allow.txt with its reason.

"Calls" is a word match: the function's name appearing anywhere in core/, gui/ or cli/ (C++
sources and headers; comments and string literals left out) other than where a function of that
name is declared or defined, after "." or "->", or as the name a variable or field declares (a
member of the same name, such as a field, is no call). Tests, benchmarks and fuzzers do not count: a function only they
use is dead code, or a test seam to allow-list with its reason. Overloads share their name, so
one called overload keeps the others. Member functions are not checked.

Usage: scripts/check_unused_api.py [ROOT]   (ROOT defaults to the repository of this script)
"""
import os
import re
import sys

SOURCE_DIRS = ("core", "gui", "cli")
EXTENSIONS = (".h", ".cpp")
ALLOW_FILE = os.path.join("scripts", "unused_api_allow.txt")
IDENT = re.compile(r"[A-Za-z_]\w*")
# Words that look like a call but never name a function.
NOT_NAMES = {
    "if", "for", "while", "switch", "return", "sizeof", "alignof", "alignas", "decltype",
    "noexcept", "static_assert", "requires", "operator", "catch", "throw", "new", "delete",
}
CLASS_KEYS = re.compile(r"^(?:class|struct|union|enum)\b")


def strip_code(text):
    """The text with comments, string and character literals and preprocessor lines blanked
    (newlines kept, so offsets and line numbers stay)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            j = i
            while j < n and text[j] != "\n":
                j += 2 if text[j] == "\\" and j + 1 < n else 1
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
            continue
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
            continue
        if c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
            continue
        m = re.compile(r'R"([^()\\\s]{0,16})\(').match(text, i)
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + m.group(1) + '"', m.end())
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
            continue
        if c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(" " * (j - i))
            i = j
            continue
        out.append(c)
        line_start = c == "\n" or (line_start and c in " \t")
        i += 1
    return "".join(out)


def skip_template_prefix(stmt):
    """The statement without leading template<...> heads, [[attributes]] and a macro call such
    as Q_DECLARE_METATYPE(X) that has no semicolon."""
    while True:
        s = stmt.lstrip()
        m = re.match(r"template\s*<", s)
        if m:
            depth, j = 1, m.end()
            while j < len(s) and depth:
                depth += {"<": 1, ">": -1}.get(s[j], 0)
                j += 1
            stmt = s[j:]
            continue
        m = re.match(r"\[\[.*?\]\]", s, re.S) or re.match(r"[A-Z][A-Z0-9_]+\s*\([^()]*\)", s)
        if m:
            stmt = s[m.end():]
            continue
        return s


def function_name(stmt, stmt_start):
    """(name, offset) of the function a namespace-scope statement declares or defines, or None.
    stmt_start is the statement's offset in the file."""
    lead = len(stmt) - len(skip_template_prefix(stmt))
    s = stmt[lead:]
    if not s or CLASS_KEYS.match(s) or re.match(r"(?:using|typedef|namespace|friend)\b", s):
        return None
    depth = 0
    for j, c in enumerate(s):
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(depth - 1, 0)
        elif c == "=" and depth == 0:
            return None  # a variable with an initialiser
        elif c == "(" and depth == 0:
            k = j
            while k > 0 and s[k - 1].isspace():
                k -= 1
            m = re.search(r"[A-Za-z_]\w*$", s[:k])
            if not m or m.group(0) in NOT_NAMES or "operator" in s[:k]:
                return None
            return m.group(0), stmt_start + lead + m.start()
    return None


def declarations(code):
    """Every function declared or defined at namespace scope: a list of (name, offset)."""
    found = []
    scopes = []  # "ns" or "other" for each open brace
    stmt_start = 0
    at_ns = lambda: all(k == "ns" for k in scopes)
    for i, c in enumerate(code):
        if c not in "{};":
            continue
        if c == ";":
            if at_ns():
                name = function_name(code[stmt_start:i], stmt_start)
                if name:
                    found.append(name)
                stmt_start = i + 1
            continue
        if c == "{":
            if at_ns():
                stmt = code[stmt_start:i]
                head = skip_template_prefix(stmt)
                if re.match(r"(?:inline\s+)?namespace\b", head) or re.match(r'extern\s*$', head):
                    scopes.append("ns")
                    stmt_start = i + 1
                    continue
                name = function_name(stmt, stmt_start)
                if name and not CLASS_KEYS.match(head):
                    found.append(name)
                    scopes.append("body")
                else:
                    scopes.append("other")
            else:
                scopes.append("other")
            continue
        # "}"
        kind = scopes.pop() if scopes else "ns"
        if at_ns() and kind in ("ns", "body"):
            stmt_start = i + 1
    return found


def source_files(root):
    for top in SOURCE_DIRS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for f in sorted(files):
                if f.endswith(EXTENSIONS):
                    yield os.path.join(folder, f)


def read_allow_list(root):
    allowed, problems = {}, []
    path = os.path.join(root, ALLOW_FILE)
    if not os.path.exists(path):
        return allowed, problems
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            name, _, reason = text.partition("#")
            name = name.strip()
            if not IDENT.fullmatch(name) or not reason.strip():
                problems.append(f"{ALLOW_FILE}:{number}: write a function name and '# reason'")
                continue
            allowed[name] = number
    return allowed, problems


NOT_TYPES = {"return", "co_return", "throw", "case", "else", "do"}


def member_access(code, start, end):
    """The word from start to end names a member, not a function at namespace scope: it follows
    "." or "->" (a member of an object, such as a field named like a function), or it is the
    name in a variable or field declaration ("std::string name;", "int name = 0;"), a type word
    before it and ";", "=", "{" or "[" after it."""
    i = start - 1
    while i >= 0 and code[i] in " \t\n":
        i -= 1
    if i >= 0 and (code[i] == "." or (code[i] == ">" and i > 0 and code[i - 1] == "-")):
        return True
    j = end
    while j < len(code) and code[j] in " \t\n":
        j += 1
    if j >= len(code) or code[j] not in ";={[":
        return False
    if i >= 0 and code[i] == ">":  # a template type: "std::vector<int> name;"
        return True
    if i >= 0 and code[i] in "*&":  # "int* name;" declares, "p = &name;" takes a function
        k = i - 1
        while k >= 0 and code[k] in " \t\n*&":
            k -= 1
        return k >= 0 and (code[k] == ">" or code[k] == "_" or code[k].isalnum())
    before = re.search(r"(\w+)$", code[max(0, i - 63):i + 1])
    return bool(before) and before.group(1) not in NOT_TYPES


# (code, the word's start, is it a member or a declared name rather than a use of a function)
MEMBER_CASES = [
    ("a.f;", 2, True), ("x->f();", 3, True), ("std::string f;", 12, True),
    ("int f = 0;", 4, True), ("int* f;", 5, True), ("std::vector<int> f{};", 17, True),
    ("p = &f;", 5, False), ("return f;", 7, False), ("g(f);", 2, False), ("f(x);", 0, False),
    ("auto q = f;", 9, False), ("{f}", 1, False),
]


def self_test():
    wrong = [(code, start, expected) for code, start, expected in MEMBER_CASES
             if member_access(code, start, start + 1) != expected]
    for code, start, expected in wrong:
        print(f"check_unused_api self-test: {code!r} at {start}: expected {expected}",
              file=sys.stderr)
    return 1 if wrong else 0


def main():
    if self_test():
        return 1
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    decl_at = set()         # (file, offset) of every namespace-scope declaration or definition
    declared = {}           # name -> [(header, line)] of its declarations in core headers
    words = {}              # name -> [(file, offset)] of every occurrence
    for path in source_files(root):
        rel = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as f:
            code = strip_code(f.read())
        for name, offset in declarations(code):
            decl_at.add((rel, offset))
            if rel.startswith("core" + os.sep) and rel.endswith(".h"):
                line = code.count("\n", 0, offset) + 1
                declared.setdefault(name, []).append((rel, line))
        for m in IDENT.finditer(code):
            if not member_access(code, m.start(), m.end()):
                words.setdefault(m.group(0), []).append((rel, m.start()))

    unused = {}
    for name, places in declared.items():
        if not any(at not in decl_at for at in words.get(name, [])):
            unused[name] = places

    allowed, problems = read_allow_list(root)
    for header, line, name in sorted((h, l, name) for name, places in unused.items()
                                     if name not in allowed for h, l in places):
        problems.append(f"{header}:{line}: {name}: declared, but nothing in core/, gui/ or cli/ "
                        f"calls it (remove it, or allow-list a test seam with its reason in "
                        f"{ALLOW_FILE})")
    for name, number in sorted(allowed.items()):
        if name not in unused:
            why = "is called now" if name in declared else "is no longer declared in core/"
            problems.append(f"{ALLOW_FILE}:{number}: {name} {why}: remove the line")

    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print("check_unused_api: fix the lines above.", file=sys.stderr)
        return 1
    print(f"Unused API check: every function declared in core/ headers is called "
          f"({len(allowed)} allow-listed).")
    return 0


if __name__ == "__main__":
    sys.exit(main())
