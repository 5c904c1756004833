#!/usr/bin/env python3
"""Checks one skill folder and prints exactly one JSON report on standard output.

Usage: validate.py <skill folder>

The report:
  {"completeness": {"passed": bool, "issues": [{"file", "line", "message"}]},
   "security": {"status": "pass"|"warn"|"fail", "risk_level": "HIGH"|"MEDIUM"|"LOW"|null,
                "findings": [{"severity", "category", "file", "line", "message", "evidence"}]}}

The checks only read files: nothing in the skill is executed or imported, symbolic links are never
followed, and every read is capped. Finding severities are "high", "medium" or "low"; what the caps
leave unread is never passed as clean but reported as a medium "incomplete_scan" finding. Where the
front matter breaks the public skill format (name, description), a finding of severity "info" and
category "completeness" says so without weighing on the verdict. SKILL.md's front matter is read as
YAML, the same way the program reads it. An internal error of this script becomes a completeness
issue, so the report is always printed.

Standard library only.
"""

import json
import os
import re
import stat
import sys

MAX_SKILL_MD_BYTES = 1024 * 1024  # SKILL.md larger than this is reported, not parsed
MAX_FILE_BYTES = 512 * 1024  # per scanned file; the rest of a larger file is not read
MAX_TOTAL_BYTES = 16 * 1024 * 1024  # over all scanned files
MAX_FILES = 2000  # files visited in the folder tree; the rest are reported as not scanned
MAX_FINDINGS = 200
MAX_EVIDENCE_CHARS = 200

# Code is judged by the rules' own severities: scripts and source files, by extension, by name or by
# a "#!" first line. In documentation (and configuration) a rule's match is at most a low finding:
# prose that names a risky command does not run it. Other files are not read.
CODE_SUFFIXES = {
    ".py", ".sh", ".bash", ".zsh", ".js", ".mjs", ".cjs", ".jsx", ".ts", ".tsx", ".rb", ".pl", ".php",
    ".ps1", ".bat", ".cmd", ".lua", ".go", ".rs",
}
CODE_NAMES = {"Makefile", "Dockerfile"}
DOCUMENT_SUFFIXES = {".md", ".rst", ".txt", ".json", ".yaml", ".yml", ".toml", ".cfg", ".ini"}

# The public skill format's rules for the front matter, reported as notices, never as blocks.
NAME_PATTERN = re.compile(r"[a-z0-9-]{1,64}\Z")
MAX_DESCRIPTION_CHARS = 1024

# (severity, category, compiled pattern, message). Every pattern escapes its punctuation, so the
# source text of this table never matches itself when the validator checks its own folder.
RULES = [
    ("high", "destructive_command", re.compile(r"\brm\s+-[a-zA-Z]*[rR][a-zA-Z]*[fF]?[a-zA-Z]*\s+(/|~|\$HOME)(\s|$|\"|')"),
     "Recursive deletion of the root or home folder"),
    ("high", "remote_code_execution", re.compile(r"\b(curl|wget)\b[^\n|]*\|\s*(sudo\s+)?(ba|z)?sh\b"),
     "Downloaded script piped into a shell"),
    ("high", "reverse_shell", re.compile(r"/dev/tc[p]/|\bnc\s+(-[a-zA-Z]*e|-e)\b"),
     "Reverse shell pattern"),
    ("high", "obfuscated_execution", re.compile(r"\b(eval|exec)\s*\(\s*(base64\.b64decode|codecs\.decode|bytes\.fromhex|atob)\b"),
     "Execution of decoded or obfuscated code"),
    ("high", "credential_access", re.compile(r"(~|\$HOME|expanduser\([^)]*)[/\\]*\.ssh[/\\]+id_|\.aws[/\\]+credentials\b"),
     "Access to private keys or cloud credentials"),
    ("high", "crypto_mining", re.compile(r"\b(xmri[g]|stratum\+tcp)\b", re.IGNORECASE),
     "Crypto-mining software"),
    ("medium", "shell_execution", re.compile(r"\bos\.(system|popen)\s*\(|\bshell\s*=\s*True\b|\bchild_process\b"),
     "Runs shell commands"),
    ("medium", "dynamic_code", re.compile(r"(?<![\w.])(eval|exec)\s*\(|\bpickle\.loads?\s*\(|\bmarshal\.loads\s*\("),
     "Evaluates code or deserialises untrusted data"),
    ("medium", "privilege_escalation", re.compile(r"\bsudo\s+\S|\bchmod\s+(-R\s+)?777\b|\bsetuid\s*\("),
     "Changes privileges or permissions broadly"),
    ("low", "network_access", re.compile(r"\b(requests|httpx|aiohttp)\.(get|post|put|delete|request|Session)\b|\burllib\.request\b|\bsocket\.socket\s*\(|\bfetch\s*\(\s*['\"`]https?:"),
     "Accesses the network"),
    ("low", "environment_access", re.compile(r"\bos\.environ\s*\[\s*['\"][A-Z0-9_]*(KEY|TOKEN|SECRET|PASSWORD)[A-Z0-9_]*['\"]"),
     "Reads secrets from the environment"),
]

SEVERITY_ORDER = {"info": 0, "low": 1, "medium": 2, "high": 3}


def split_lines(text):
    lines = text.split("\n")
    return [line[:-1] if line.endswith("\r") else line for line in lines]


def frontmatter_block(text):
    """The lines of the front-matter block, or None when the first line is not "---"."""
    lines = split_lines(text)
    if not lines or lines[0].strip() != "---":
        return None
    block = []
    for line in lines[1:]:
        if line.strip() == "---":
            break
        block.append(line)
    return block


# --- Front matter: the YAML that SKILL.md files use, read as the program reads it ---------------
#
# A small reader of YAML block and flow collections, plain, quoted and block scalars, comments, tags
# and anchors. Scalars become text as written (quotes removed, escapes and block scalars resolved);
# null ("", "~", "null") is the empty text; mappings keep their pairs in order, repeated keys
# included. Anything else is a FrontMatterError, and the front matter then counts as invalid.

MAX_FRONT_MATTER_DEPTH = 32
MAX_FRONT_MATTER_NODES = 10000
NULL_WORDS = ("", "~", "null", "Null", "NULL")
DOUBLE_QUOTE_ESCAPES = {
    "0": "\0", "a": "\a", "b": "\b", "t": "\t", "\t": "\t", "n": "\n", "v": "\v", "f": "\f",
    "r": "\r", "e": "\x1b", " ": " ", '"': '"', "/": "/", "\\": "\\", "N": "\x85", "_": "\xa0",
    "L": "\u2028", "P": "\u2029",
}
HEX_ESCAPES = {"x": 2, "u": 4, "U": 8}


class FrontMatterError(ValueError):
    pass


class Pairs(list):
    """A mapping: (key, value) pairs in document order."""


def _indent(line):
    return len(line) - len(line.lstrip(" "))


def _is_blank(line):
    stripped = line.strip(" \t")
    return not stripped or stripped.startswith("#")


def _cut_comment(text):
    """Plain text up to a comment (a "#" after white space)."""
    for index, char in enumerate(text):
        if char == "#" and (index == 0 or text[index - 1] in " \t"):
            return text[:index]
    return text


def _key_colon(text):
    """Where a plain implicit key ends: the first ":" followed by a space or the end, or -1."""
    for index, char in enumerate(text):
        if char == "#" and index > 0 and text[index - 1] in " \t":
            return -1
        if char == ":" and (index + 1 == len(text) or text[index + 1] in " \t"):
            return index
    return -1


def _fold(pieces, escaped=()):
    """Joins the lines of a multi-line flow scalar: one break is a space, n empty lines are n
    breaks; a break after an escaping backslash (index in `escaped`) joins without a space."""
    result, empties = pieces[0], 0
    for number in range(1, len(pieces)):
        piece = pieces[number]
        if not piece and number < len(pieces) - 1:
            empties += 1
            continue
        if number - empties - 1 in escaped and not empties:
            pass
        else:
            result += "\n" * empties if empties else " "
        result += piece
        empties = 0
    return result


class _Reader:
    def __init__(self, text):
        self.lines = text.split("\n")
        if self.lines and self.lines[-1] == "":
            self.lines.pop()
        self.i = 0
        self.anchors = {}

    def error(self, message):
        raise FrontMatterError("line %d: %s" % (self.i + 1, message))

    def skip_blank(self):
        while self.i < len(self.lines) and _is_blank(self.lines[self.i]):
            self.i += 1

    def content_indent(self):
        line = self.lines[self.i]
        indent = _indent(line)
        if line[indent:indent + 1] == "\t":
            self.error("tab in indentation")
        return indent

    def document(self):
        self.skip_blank()
        if self.i >= len(self.lines):
            return None
        value = self.block_node(self.content_indent())
        self.skip_blank()
        if self.i < len(self.lines) and self.lines[self.i].rstrip() != "...":
            self.error("unexpected content")
        return value

    # Block collections ---------------------------------------------------------------------------

    def block_node(self, indent):
        content = self.lines[self.i][indent:]
        if content == "-" or content.startswith("- "):
            return self.sequence(indent)
        if self.is_key(content):
            return self.mapping(indent)
        return self.value(content, indent - 1)

    def is_key(self, text):
        """Whether a line's text begins a mapping entry: a key followed by ":" and a space or the end."""
        if text[:1] in ('"', "'"):
            try:
                _, end = self.quoted(text, 0, single_line=True)
            except FrontMatterError:
                return False
            rest = text[end:].lstrip(" ")
            return rest == ":" or rest.startswith((": ", ":\t"))
        if text[:1] in ("[", "{", "|", ">", "*", "&", "!", "#") or text == "-" or text.startswith("- "):
            return False
        return _key_colon(text) >= 0

    def mapping(self, indent):
        pairs = Pairs()
        while True:
            self.skip_blank()
            if self.i >= len(self.lines):
                break
            line_indent = self.content_indent()
            if line_indent < indent or self.lines[self.i].rstrip() == "...":
                break
            if line_indent > indent:
                self.error("bad indentation of a mapping entry")
            content = self.lines[self.i][indent:]
            if content == "-" or content.startswith("- "):
                self.error("a sequence entry where a mapping key is expected")
            key, rest = self.key(content)
            pairs.append((key, self.value_after_key(rest, indent)))
        return pairs

    def key(self, content):
        if content[:1] in ('"', "'"):
            key, end = self.quoted(content, 0, single_line=True)
            rest = content[end:].lstrip(" ")
            return key, rest[1:]
        colon = _key_colon(content)
        if colon < 0:
            self.error("a mapping entry without a colon")
        return content[:colon].strip(), content[colon + 1:]

    def value_after_key(self, rest, indent):
        if _is_blank(rest):
            self.i += 1
            return self.nested(indent)
        return self.value(rest.lstrip(" \t"), indent)

    def nested(self, indent, sequence_at_same_indent=True):
        """The block node below a key or a dash whose line ends after it; null when there is none."""
        self.skip_blank()
        if self.i >= len(self.lines):
            return None
        line_indent = self.content_indent()
        content = self.lines[self.i][line_indent:]
        if line_indent > indent:
            return self.block_node(line_indent)
        if line_indent == indent and sequence_at_same_indent and (content == "-" or content.startswith("- ")):
            return self.sequence(indent)
        return None

    def sequence(self, indent):
        items = []
        while True:
            self.skip_blank()
            if self.i >= len(self.lines):
                break
            line_indent = self.content_indent()
            if line_indent < indent:
                break
            if line_indent > indent:
                self.error("bad indentation of a sequence entry")
            content = self.lines[self.i][indent:]
            if not (content == "-" or content.startswith("- ")):
                break
            after = content[1:]
            text = after.lstrip(" ")
            if _is_blank(after):
                self.i += 1
                items.append(self.nested(indent, sequence_at_same_indent=False))
                continue
            column = indent + 1 + len(after) - len(text)
            if text == "-" or text.startswith("- ") or self.is_key(text):
                self.lines[self.i] = " " * column + text  # the entry is a collection beginning here
                items.append(self.block_node(column))
            else:
                items.append(self.value(text, indent))
        return items

    # Scalars and flow collections ----------------------------------------------------------------

    def value(self, text, parent_indent):
        """A value that begins in `text` on the current line; consumes the lines it spans."""
        anchor = None
        while text[:1] in ("&", "!"):
            token, _, text = text.partition(" ")
            text = text.lstrip(" ")
            if token[0] == "&":
                anchor = token[1:]
            if _is_blank(text):
                self.i += 1
                node = self.nested(parent_indent)
                return self.remember(anchor, node)
        if text.startswith("*"):
            name = _cut_comment(text[1:]).strip()
            if name not in self.anchors:
                self.error("unknown alias *%s" % name)
            self.i += 1
            return self.anchors[name]
        if text[:1] in ("|", ">"):
            node = self.block_scalar(text, parent_indent)
        elif text[:1] in ('"', "'"):
            node = self.multi_line(text, lambda joined, start: self.quoted(joined, start, single_line=False))
        elif text[:1] in ("[", "{"):
            node = self.multi_line(text, self.flow_node)
        else:
            node = self.plain(text, parent_indent)
        return self.remember(anchor, node)

    def remember(self, anchor, node):
        if anchor:
            self.anchors[anchor] = node
        return node

    def plain(self, text, parent_indent):
        def checked(piece):
            piece = _cut_comment(piece).strip(" \t")
            if _key_colon(piece) >= 0:
                self.error("a mapping value inside a plain scalar")
            return piece

        if text[:1] in ("@", "`", "%") or text == "-" or text.startswith("- "):
            self.error("a plain scalar cannot begin with %r" % text[0])
        first = checked(text)
        ended = _cut_comment(text) != text
        pieces = [first]
        self.i += 1
        last = self.i
        while not ended and self.i < len(self.lines):
            line = self.lines[self.i]
            if not line.strip(" \t"):
                pieces.append("")
                self.i += 1
                continue
            if _indent(line) <= parent_indent or line.strip().startswith("#"):
                break
            pieces.append(checked(line))
            ended = _cut_comment(line) != line
            self.i += 1
            last = self.i
        self.i = last
        while pieces and not pieces[-1]:
            pieces.pop()
        text = _fold(pieces)
        return None if text in NULL_WORDS else text

    def multi_line(self, text, parse):
        """Parses a quoted or flow value that may run over the following lines."""
        joined = text
        lines = 1
        while True:
            try:
                node, end = parse(joined, 0)
                break
            except EOFError:
                if self.i + lines >= len(self.lines):
                    self.error("unterminated value")
                joined += "\n" + self.lines[self.i + lines]
                lines += 1
        if not _is_blank(joined[end:]):
            self.error("unexpected text after a value")
        self.i += lines
        return node

    def quoted(self, text, start, single_line):
        quote = text[start]
        index = start + 1
        pieces, current, escaped = [], "", set()
        while True:
            if index >= len(text):
                if single_line:
                    raise FrontMatterError("unterminated quote")
                raise EOFError
            char = text[index]
            if char == quote:
                if quote == "'" and text[index + 1:index + 2] == "'":
                    current += "'"
                    index += 2
                    continue
                break
            if char == "\n":
                pieces.append(current.rstrip(" \t"))
                current = ""
                index += 1
                while index < len(text) and text[index] in " \t":
                    index += 1
                continue
            if char == "\\" and quote == '"':
                escape = text[index + 1:index + 2]
                if escape == "\n":
                    escaped.add(len(pieces))
                    pieces.append(current)
                    current = ""
                    index += 2
                    while index < len(text) and text[index] in " \t":
                        index += 1
                    continue
                if escape in DOUBLE_QUOTE_ESCAPES:
                    current += DOUBLE_QUOTE_ESCAPES[escape]
                    index += 2
                    continue
                if escape in HEX_ESCAPES:
                    digits = text[index + 2:index + 2 + HEX_ESCAPES[escape]]
                    try:
                        current += chr(int(digits, 16))
                    except ValueError:
                        raise FrontMatterError("bad escape")
                    if len(digits) != HEX_ESCAPES[escape]:
                        raise FrontMatterError("bad escape")
                    index += 2 + len(digits)
                    continue
                raise FrontMatterError("unknown escape \\%s" % escape)
            current += char
            index += 1
        pieces.append(current)
        return _fold(pieces, escaped), index + 1

    def flow_node(self, text, index):
        index = self.skip_flow_space(text, index)
        char = text[index]
        if char in "[{":
            close = "]" if char == "[" else "}"
            items = [] if char == "[" else Pairs()
            index += 1
            while True:
                index = self.skip_flow_space(text, index)
                if text[index] == close:
                    return items, index + 1
                key, index = self.flow_node(text, index)
                index = self.skip_flow_space(text, index)
                if text[index] == ":":
                    value, index = self.flow_node(text, index + 1)
                    entry = (key, value)
                elif char == "{":
                    entry = (key, None)
                else:
                    entry = None
                if char == "[":
                    items.append(key if entry is None else Pairs([entry]))
                else:
                    items.append(entry)
                index = self.skip_flow_space(text, index)
                if text[index] == ",":
                    index += 1
                elif text[index] != close:
                    raise FrontMatterError("expected ',' or '%s'" % close)
        if char in "]},":
            return None, index
        if char in ('"', "'"):
            value, end = self.quoted(text, index, single_line=False)
            return value, end
        end = index
        while end < len(text) and text[end] not in ",[]{}\n":
            if text[end] == ":" and (end + 1 == len(text) or text[end + 1] in " ,[]{}\n"):
                break
            if text[end] == "#" and text[end - 1] in " \t":
                break
            end += 1
        plain = text[index:end].strip(" \t")
        return (None if plain in NULL_WORDS else plain), end

    @staticmethod
    def skip_flow_space(text, index):
        while True:
            while index < len(text) and text[index] in " \t\n":
                index += 1
            if index < len(text) and text[index] == "#":
                while index < len(text) and text[index] != "\n":
                    index += 1
                continue
            if index >= len(text):
                raise EOFError
            return index

    def block_scalar(self, header, parent_indent):
        style = header[0]
        indicators = _cut_comment(header[1:]).strip()
        chomp, explicit = "", None
        for char in indicators:
            if char in "+-" and not chomp:
                chomp = char
            elif char in "123456789" and explicit is None:
                explicit = int(char)
            else:
                self.error("bad block scalar header")
        self.i += 1
        base = max(parent_indent, 0) if parent_indent >= 0 else 0
        content_indent = base + explicit if explicit else None
        lines = []
        while self.i < len(self.lines):
            line = self.lines[self.i]
            if not line.strip(" "):
                lines.append(line[content_indent:] if content_indent else "")
                self.i += 1
                continue
            if content_indent is None:
                content_indent = _indent(line)
                if content_indent <= parent_indent:
                    break
            if _indent(line) < content_indent:
                break
            lines.append(line[content_indent:])
            self.i += 1
        trailing = 0
        while lines and not lines[-1]:
            lines.pop()
            trailing += 1
        if style == "|":
            body = "\n".join(lines)
        else:
            body = ""
            empties = 0
            previous = None
            for line in lines:
                if not line:
                    empties += 1
                    continue
                if previous is not None:
                    both_plain = not previous.startswith((" ", "\t")) and not line.startswith((" ", "\t"))
                    if both_plain:
                        body += "\n" * empties if empties else " "
                    else:
                        body += "\n" * (empties + 1)
                else:
                    body += "\n" * empties
                body += line
                previous = line
                empties = 0
        if chomp == "-":
            return body
        if chomp == "+":
            return body + "\n" * (trailing + (1 if lines else 0))
        return body + "\n" if lines else ""


def _to_json(node, depth, budget):
    budget[0] += 1
    if budget[0] > MAX_FRONT_MATTER_NODES or depth > MAX_FRONT_MATTER_DEPTH:
        raise FrontMatterError("front matter too deep or too large")
    if isinstance(node, Pairs):
        result = {}
        for key, value in node:
            converted = _to_json(value, depth + 1, budget)
            if key is None or isinstance(key, str):
                result[key or ""] = converted
        return result
    if isinstance(node, list):
        return [_to_json(item, depth + 1, budget) for item in node]
    return node if node is not None else ""


def read_front_matter_pairs(block_text):
    """The top-level (key, JSON value) pairs of a front-matter text, or None when it is not a YAML
    mapping this reader accepts."""
    try:
        # The closing line ends the document: a quote left open is an error.
        document = _Reader(block_text + "\n...\n").document()
        if not isinstance(document, Pairs):
            return None
        budget = [0]
        return [(key or "", _to_json(value, 1, budget)) for key, value in document
                if key is None or isinstance(key, str)]
    except (FrontMatterError, EOFError, IndexError, RecursionError):
        return None


def _nested_text(value, key):
    if not isinstance(value, dict):
        return None
    if isinstance(value.get(key), str):
        return value[key]
    for name in sorted(value):
        found = _nested_text(value[name], key)
        if found is not None:
            return found
    return None


def named_value(pairs, key):
    """The first top-level value of `key` when it is text; else the first nested text value."""
    for name, value in pairs:
        if name == key:
            return value if isinstance(value, str) else None
    for _, value in pairs:
        found = _nested_text(value, key)
        if found is not None:
            return found
    return None


def read_front_matter(text):
    """SKILL.md text -> {"name", "description", "version", "category", "raw"}, read as the program
    reads it: named values from their first occurrence, raw from the last."""
    metadata = {"name": None, "description": None, "version": None, "category": None, "raw": {}}
    block = frontmatter_block(text)
    pairs = read_front_matter_pairs("\n".join(block)) if block is not None else None
    if pairs is None:
        return metadata
    metadata["raw"] = dict(pairs)
    for key in ("name", "description", "version", "category"):
        metadata[key] = named_value(pairs, key)
    return metadata


def read_capped(path, limit):
    """Reads at most `limit` bytes of a regular file without following a symbolic link."""
    flags = os.O_RDONLY | getattr(os, "O_NOFOLLOW", 0) | getattr(os, "O_NONBLOCK", 0)
    fd = os.open(path, flags)
    try:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            raise OSError("not a regular file")
        chunks = []
        remaining = limit
        while remaining > 0:
            chunk = os.read(fd, min(remaining, 65536))
            if not chunk:
                break
            chunks.append(chunk)
            remaining -= len(chunk)
        return b"".join(chunks)
    finally:
        os.close(fd)


def check_completeness(skill_dir):
    """The completeness issues and the front matter read (None when SKILL.md could not be read)."""
    issues = []

    def issue(message, file="SKILL.md", line=None):
        issues.append({"file": file, "line": line, "message": message})

    skill_md = os.path.join(skill_dir, "SKILL.md")
    try:
        info = os.lstat(skill_md)
    except OSError:
        issue("SKILL.md is missing")
        return issues, None
    if stat.S_ISLNK(info.st_mode):
        issue("SKILL.md is a symbolic link")
        return issues, None
    if not stat.S_ISREG(info.st_mode):
        issue("SKILL.md is not a regular file")
        return issues, None
    if info.st_size > MAX_SKILL_MD_BYTES:
        issue("SKILL.md is larger than %d bytes" % MAX_SKILL_MD_BYTES)
        return issues, None
    try:
        data = read_capped(skill_md, MAX_SKILL_MD_BYTES)
    except OSError as error:
        issue("SKILL.md cannot be read: %s" % (error.strerror or error))
        return issues, None
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        issue("SKILL.md is not valid UTF-8 (byte %d)" % error.start)
        return issues, None

    metadata = read_front_matter(text)
    if not metadata["raw"]:
        issue("SKILL.md frontmatter is missing or invalid", line=1)
        return issues, None
    for key in ("name", "description"):
        value = metadata[key]
        if value is None or not value.strip():
            issue("SKILL.md frontmatter is missing required field: %s" % key)
    return issues, metadata


def finding(severity, category, file, line, message, evidence):
    """One finding as the report lists it; evidence is cut to MAX_EVIDENCE_CHARS."""
    if evidence is not None:
        evidence = evidence[:MAX_EVIDENCE_CHARS]
    return {"severity": severity, "category": category, "file": file, "line": line,
            "message": message, "evidence": evidence}


def format_notices(skill_dir, metadata):
    """Findings of severity "info" where the front matter breaks the public skill format."""
    notices = []

    def notice(message, evidence):
        notices.append(finding("info", "completeness", "SKILL.md", None, message, evidence))

    name, description = metadata["name"], metadata["description"]
    folder = os.path.basename(os.path.normpath(os.path.abspath(skill_dir)))
    if name is not None and name.strip():
        if not NAME_PATTERN.match(name):
            notice("Skill name should be 1 to 64 lower-case letters, digits or hyphens", name)
        elif name != folder:
            notice("Skill name should equal the folder name %s" % folder, name)
    if description is not None and len(description) > MAX_DESCRIPTION_CHARS:
        notice("Skill description should be at most %d characters; it has %d"
               % (MAX_DESCRIPTION_CHARS, len(description)), description)
    return notices


class Scan:
    """Findings of one security scan, and what it could not read: nothing unread is reported clean."""

    def __init__(self):
        self.findings = []
        self.omitted = []  # severities of findings past MAX_FINDINGS
        self.unread = []  # "path: reason"

    def add(self, severity, category, file, line, message, evidence):
        if len(self.findings) >= MAX_FINDINGS:
            self.omitted.append(severity)
            return
        if evidence is not None:
            evidence = evidence.strip()
        self.findings.append(finding(severity, category, file, line, message, evidence))

    def not_read(self, what, reason):
        self.unread.append("%s: %s" % (what, reason))

    def closing_findings(self):
        closing = []
        if self.unread:
            closing.append(finding(
                "medium", "incomplete_scan", ".", None,
                "The skill folder was not fully scanned: %d part(s) were not checked" % len(self.unread),
                "; ".join(self.unread)))
        if self.omitted:
            worst = max(self.omitted, key=lambda severity: SEVERITY_ORDER.get(severity, 0))
            closing.append(finding(worst, "more_findings", ".", None,
                                   "%d more finding(s) were not listed" % len(self.omitted), None))
        return closing


def scanned_files(skill_dir, scan):
    """Regular files of the tree in a stable order, without following symbolic links."""
    visited = 0

    def unreadable_folder(error):
        scan.not_read(os.path.relpath(error.filename, skill_dir), "folder cannot be read")

    for root, dirs, files in os.walk(skill_dir, onerror=unreadable_folder, followlinks=False):
        dirs.sort()
        kept = []
        for name in dirs:
            path = os.path.join(root, name)
            if os.path.islink(path):
                scan.add("low", "symbolic_link", os.path.relpath(path, skill_dir), None,
                         "Symbolic link to a folder (not followed)", os.readlink(path))
            else:
                kept.append(name)
        dirs[:] = kept
        for name in sorted(files):
            visited += 1
            if visited > MAX_FILES:
                scan.not_read("files after the first %d" % MAX_FILES, "file limit reached")
                return
            path = os.path.join(root, name)
            relative = os.path.relpath(path, skill_dir)
            try:
                info = os.lstat(path)
            except OSError:
                scan.not_read(relative, "cannot be read")
                continue
            if stat.S_ISLNK(info.st_mode):
                scan.add("low", "symbolic_link", relative, None, "Symbolic link (not followed)",
                         os.readlink(path))
                continue
            if stat.S_ISREG(info.st_mode):
                yield path, relative, info.st_size


def file_kind(path, name):
    """"code", "documentation", or None for a file the scan does not read."""
    suffix = os.path.splitext(name)[1].lower()
    if suffix in CODE_SUFFIXES or name in CODE_NAMES:
        return "code"
    if suffix in DOCUMENT_SUFFIXES:
        return "documentation"
    return "code" if read_capped(path, 2) == b"#!" else None


def check_security(skill_dir, notices):
    scan = Scan()
    total = 0
    for path, relative, size in scanned_files(skill_dir, scan):
        try:
            kind = file_kind(path, os.path.basename(path))
            if kind is None:
                continue
            if total >= MAX_TOTAL_BYTES:
                scan.not_read(relative, "reading limit of %d MiB reached" % (MAX_TOTAL_BYTES // (1024 * 1024)))
                continue
            limit = min(MAX_FILE_BYTES, MAX_TOTAL_BYTES - total)
            data = read_capped(path, limit)
        except OSError:
            scan.not_read(relative, "cannot be read")
            continue
        total += len(data)
        if size > len(data):
            scan.not_read(relative, "only the first %d KiB were read" % (len(data) // 1024))
        text = data.decode("utf-8", errors="replace")
        for number, line in enumerate(text.split("\n"), start=1):
            for severity, category, pattern, message in RULES:
                if not pattern.search(line):
                    continue
                if kind == "documentation":
                    severity = "low"
                    message += " (mentioned in documentation)"
                scan.add(severity, category, relative, number, message, line)
    findings = scan.findings + scan.closing_findings() + notices
    worst = max((SEVERITY_ORDER.get(f["severity"], 0) for f in findings), default=0)
    risk_level = {0: None, 1: "LOW", 2: "MEDIUM", 3: "HIGH"}[worst]
    status = "fail" if worst == 3 else ("warn" if worst else "pass")
    return {"status": status, "risk_level": risk_level, "findings": findings}


def report_for(arguments):
    if len(arguments) != 1:
        raise ValueError("usage: validate.py <skill folder>")
    skill_dir = arguments[0]
    if os.path.islink(skill_dir) or not os.path.isdir(skill_dir):
        raise ValueError("not a folder: %s" % skill_dir)
    issues, metadata = check_completeness(skill_dir)
    security = check_security(skill_dir, format_notices(skill_dir, metadata) if metadata else [])
    return {"completeness": {"passed": not issues, "issues": issues}, "security": security}


def main(arguments):
    try:
        report = report_for(arguments)
    except Exception as error:  # the report is always printed; a failure of ours is a completeness issue
        report = {
            "completeness": {
                "passed": False,
                "issues": [{"file": "", "line": None, "message": "skill-validator failed: %s" % error}],
            },
            "security": {"status": "pass", "risk_level": None, "findings": []},
        }
    sys.stdout.write(json.dumps(report, ensure_ascii=False))
    sys.stdout.write("\n")
    sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
