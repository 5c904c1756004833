"""Generated skills for the zip and skills measures, from fixed seeds: a large skill package tree (text
and incompressible files mixed) to be zipped, and a HOME with many installed skills, half of them with a
complete private configuration."""
from __future__ import annotations

import json
import random
from pathlib import Path

SEED = 20260126
WORDS = ("skill data source table method review model result analysis figure chart report paper summary "
         "dataset field value note draft config script input output").split()


def _line_pool(draw: random.Random) -> list[str]:
    return [" ".join(draw.choice(WORDS) for _ in range(draw.randint(3, 14))) + "\n" for _ in range(4000)]


def _text(draw: random.Random, pool: list[str], size: int) -> bytes:
    text = "".join(draw.choices(pool, k=max(1, size // 50)))
    return text.encode()[:size]


def package_tree(root: Path, total_mb: int, files: int) -> dict:
    """A skill package `root/bench-large-skill/` of about `total_mb` MB in `files` files: SKILL.md, many
    small text files, some medium binaries and a few large files of both kinds. Half the bytes are
    incompressible."""
    draw = random.Random(SEED)
    pool = _line_pool(draw)
    skill = root / "bench-large-skill"
    (skill / "scripts").mkdir(parents=True)
    (skill / "SKILL.md").write_text("---\nname: bench-large-skill\ndescription: A large generated skill for the "
                                    "import benchmark.\n---\n\n# Large skill\n\nGenerated data files.\n")
    total = total_mb * 1_000_000
    large, medium = max(2, files // 200), max(4, files // 22)
    small = files - 1 - large - medium
    budget = {"small": total * 0.15, "medium": total * 0.35, "large": total * 0.5}
    written = 0
    for i in range(small):
        folder = skill / ("docs" if i % 3 else "scripts") / f"part-{i % 40:02d}"
        folder.mkdir(parents=True, exist_ok=True)
        data = _text(draw, pool, int(budget["small"] / small * draw.uniform(0.2, 1.8)))
        (folder / f"note-{i:04d}.{'md' if i % 3 else 'py'}").write_bytes(data)
        written += len(data)
    for i in range(medium):
        folder = skill / "assets" / f"set-{i % 10}"
        folder.mkdir(parents=True, exist_ok=True)
        data = draw.randbytes(int(budget["medium"] / medium * draw.uniform(0.5, 1.5)))
        (folder / f"image-{i:03d}.bin").write_bytes(data)
        written += len(data)
    for i in range(large):
        size = int(budget["large"] / large)
        data = draw.randbytes(size) if i % 2 else _text(draw, pool, size)
        (skill / "assets" / f"large-{i}.{'bin' if i % 2 else 'csv'}").write_bytes(data)
        written += len(data)
    return {"files": files, "bytes": written + (skill / "SKILL.md").stat().st_size}


def _registry_entry(code: str, metadata: dict) -> dict:
    stamp = "2026-01-02T03:04:05+00:00"
    return {"id": code, "code": code, "name": code, "description": metadata.get("description", ""), "version": "1.0.0",
            "status": "active", "sourceType": "external_imported", "isBaseSkill": False, "isPinned": False,
            "category": None, "tags": [], "installPath": "~/.vorendale/skills/" + code, "backupPath": None,
            "createdAt": stamp, "installedAt": stamp, "updatedAt": stamp, "lastValidatedAt": None,
            "validation": {"score": 20, "level": "medium", "summary": "generated"},
            "dependencyInfo": {"requiresConfirmation": False, "items": []}, "metadataRaw": metadata}


def installed_skills(home: Path, count: int) -> None:
    """`count` installed skills in `home`'s registry; every second one declares a private configuration
    whose file is filled in (its state is ready)."""
    draw = random.Random(SEED)
    skills_dir = home / ".vorendale/skills"
    registry_path = home / ".vorendale/skills-registry.json"
    registry = json.loads(registry_path.read_text()) if registry_path.exists() else {"version": 1, "skills": []}
    for i in range(count):
        code = f"bench-skill-{i:03d}"
        description = " ".join(draw.choice(WORDS) for _ in range(draw.randint(6, 20)))
        folder = skills_dir / code
        folder.mkdir(parents=True)
        body = "\n".join(" ".join(draw.choice(WORDS) for _ in range(12)) for _ in range(draw.randint(20, 120)))
        (folder / "SKILL.md").write_text(f"---\nname: {code}\ndescription: {description}\n---\n\n# {code}\n\n{body}\n")
        metadata = {"name": code, "description": description}
        if i % 2 == 0:
            metadata.update({"private-config-required": "true",
                             "private-config-template-files": "config.json=config.example.json"})
            (folder / "private-config.form.json").write_text(json.dumps(
                {"title": code, "files": [{"file": "config.json", "label": "Config", "required": True, "fields": [
                    {"path": "api.key", "label": "API Key", "required": True}, {"path": "debug", "label": "Debug"}]}]}))
            storage = folder / ".skilldata"
            storage.mkdir()
            (storage / "config.example.json").write_text('{"api":{"key":""},"debug":false}\n')
            (storage / "config.json").write_text(json.dumps({"api": {"key": f"key-{i}"}, "debug": False}, indent=2) + "\n")
        registry["skills"].append(_registry_entry(code, metadata))
    registry["updatedAt"] = "2026-01-02T03:04:05+00:00"
    registry_path.write_text(json.dumps(registry, indent=2, ensure_ascii=False) + "\n")
