#!/usr/bin/env python3
"""Checks one skill folder and prints exactly one JSON report on standard output.

Usage: validate.py <skill folder>

The report:
  {"completeness": {"passed": bool, "issues": [{"file", "line", "message"}]},
   "security": {"status": "pass"|"warn"|"fail", "risk_level": "HIGH"|"MEDIUM"|"LOW"|null,
                "findings": [{"severity", "category", "file", "line", "message", "evidence"}]}}

The checks only read files: nothing in the skill is executed or imported, symbolic links are never
followed, and every read is capped. Finding severities are "high", "medium" or "low". An internal
error of this script becomes a completeness issue, so the report is always printed.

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
MAX_FILES = 2000  # entries visited in the folder tree
MAX_FINDINGS = 200
MAX_EVIDENCE_CHARS = 200

TEXT_SUFFIXES = {
    ".py", ".sh", ".bash", ".zsh", ".js", ".mjs", ".cjs", ".ts", ".rb", ".pl", ".php", ".ps1",
    ".bat", ".cmd", ".md", ".txt", ".json", ".yaml", ".yml", ".toml", ".cfg", ".ini",
}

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

SEVERITY_ORDER = {"low": 1, "medium": 2, "high": 3}


def clean_value(text):
    """The value after the first colon: trimmed, double then single quotes stripped, trimmed."""
    text = text.strip()
    text = text.strip('"')
    text = text.strip("'")
    return text.strip()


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


def first_value(block, key):
    """The cleaned value of the first line (indented ones included) whose key matches."""
    for line in block:
        if ":" not in line:
            continue
        name, value = line.split(":", 1)
        if name.strip() == key:
            return clean_value(value)
    return None


def raw_map(block):
    """Every unindented key/value line; the last occurrence of a key wins."""
    raw = {}
    for line in block:
        if not line.strip() or line.startswith((" ", "\t")) or ":" not in line:
            continue
        name, value = line.split(":", 1)
        raw[name.strip()] = clean_value(value)
    return raw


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
    issues = []

    def issue(message, file="SKILL.md", line=None):
        issues.append({"file": file, "line": line, "message": message})

    skill_md = os.path.join(skill_dir, "SKILL.md")
    try:
        info = os.lstat(skill_md)
    except OSError:
        issue("SKILL.md is missing")
        return issues
    if stat.S_ISLNK(info.st_mode):
        issue("SKILL.md is a symbolic link")
        return issues
    if not stat.S_ISREG(info.st_mode):
        issue("SKILL.md is not a regular file")
        return issues
    if info.st_size > MAX_SKILL_MD_BYTES:
        issue("SKILL.md is larger than %d bytes" % MAX_SKILL_MD_BYTES)
        return issues
    try:
        data = read_capped(skill_md, MAX_SKILL_MD_BYTES)
    except OSError as error:
        issue("SKILL.md cannot be read: %s" % (error.strerror or error))
        return issues
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        issue("SKILL.md is not valid UTF-8 (byte %d)" % error.start)
        return issues

    block = frontmatter_block(text)
    if block is None or not raw_map(block):
        issue("SKILL.md frontmatter is missing or invalid", line=1)
        return issues
    for key in ("name", "description"):
        value = first_value(block, key)
        if value is None or not value.strip():
            issue("SKILL.md frontmatter is missing required field: %s" % key)
    return issues


def scanned_files(skill_dir, findings):
    """Regular files of the tree in a stable order, without following symbolic links."""
    visited = 0
    for root, dirs, files in os.walk(skill_dir, followlinks=False):
        dirs.sort()
        kept = []
        for name in dirs:
            path = os.path.join(root, name)
            if os.path.islink(path):
                add_finding(findings, "low", "symbolic_link", os.path.relpath(path, skill_dir), None,
                            "Symbolic link to a folder (not followed)", os.readlink(path))
            else:
                kept.append(name)
        dirs[:] = kept
        for name in sorted(files):
            visited += 1
            if visited > MAX_FILES:
                return
            path = os.path.join(root, name)
            relative = os.path.relpath(path, skill_dir)
            try:
                info = os.lstat(path)
            except OSError:
                continue
            if stat.S_ISLNK(info.st_mode):
                add_finding(findings, "low", "symbolic_link", relative, None,
                            "Symbolic link (not followed)", os.readlink(path))
                continue
            if stat.S_ISREG(info.st_mode):
                yield path, relative


def add_finding(findings, severity, category, file, line, message, evidence):
    if len(findings) >= MAX_FINDINGS:
        return
    if evidence is not None:
        evidence = evidence.strip()[:MAX_EVIDENCE_CHARS]
    findings.append({"severity": severity, "category": category, "file": file, "line": line,
                     "message": message, "evidence": evidence})


def check_security(skill_dir):
    findings = []
    total = 0
    for path, relative in scanned_files(skill_dir, findings):
        suffix = os.path.splitext(path)[1].lower()
        if suffix not in TEXT_SUFFIXES and os.path.basename(path) not in ("Makefile", "Dockerfile"):
            continue
        if total >= MAX_TOTAL_BYTES:
            break
        try:
            data = read_capped(path, min(MAX_FILE_BYTES, MAX_TOTAL_BYTES - total))
        except OSError:
            continue
        total += len(data)
        text = data.decode("utf-8", errors="replace")
        for number, line in enumerate(text.split("\n"), start=1):
            for severity, category, pattern, message in RULES:
                if pattern.search(line):
                    add_finding(findings, severity, category, relative, number, message, line)
    worst = max((SEVERITY_ORDER[f["severity"]] for f in findings), default=0)
    risk_level = {0: None, 1: "LOW", 2: "MEDIUM", 3: "HIGH"}[worst]
    status = "fail" if worst == 3 else ("warn" if worst else "pass")
    return {"status": status, "risk_level": risk_level, "findings": findings}


def report_for(arguments):
    if len(arguments) != 1:
        raise ValueError("usage: validate.py <skill folder>")
    skill_dir = arguments[0]
    if os.path.islink(skill_dir) or not os.path.isdir(skill_dir):
        raise ValueError("not a folder: %s" % skill_dir)
    issues = check_completeness(skill_dir)
    security = check_security(skill_dir)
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
