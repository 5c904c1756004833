#!/usr/bin/env python3
"""The validator script reads SKILL.md front matter as the program does: the table of cases that the
program's own scanner test reads too.

Usage: front_matter_test.py <validate.py> <front_matter_cases.json>
Run with -I -S: the script must need nothing beyond the standard library of the shipped runtime.
"""

import importlib.util
import json
import os
import sys
import tempfile
import unittest

VALIDATE_PY, CASES_JSON = sys.argv[1], sys.argv[2]


def load_validator():
    sys.dont_write_bytecode = True  # leave no __pycache__ beside the shipped script
    spec = importlib.util.spec_from_file_location("validate", VALIDATE_PY)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class FrontMatter(unittest.TestCase):
    def test_reads_the_block_as_yaml_like_the_program(self):
        validate = load_validator()
        with open(CASES_JSON, encoding="utf-8") as cases_file:
            cases = json.load(cases_file)
        self.assertTrue(cases)
        for case in cases:
            with self.subTest(case["case"]):
                want = {key: case[key] for key in ("name", "description", "version", "category", "raw")}
                self.assertEqual(validate.read_front_matter(case["text"]), want)

    def test_completeness_uses_the_same_reading(self):
        validate = load_validator()
        rows = [
            ("folded description", "---\nname: s\ndescription: >-\n  Folded\n  text\n---\n", []),
            ("not YAML", "---\nname: s\ndescription: Use when: asked\n---\n",
             ["SKILL.md frontmatter is missing or invalid"]),
            ("description is a list", "---\nname: s\ndescription:\n  - a\n---\n",
             ["SKILL.md frontmatter is missing required field: description"]),
        ]
        for name, text, messages in rows:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                skill = os.path.join(root, "s")
                os.mkdir(skill)
                with open(os.path.join(skill, "SKILL.md"), "w", encoding="utf-8") as skill_md:
                    skill_md.write(text)
                issues, _ = validate.check_completeness(skill)
                self.assertEqual([issue["message"] for issue in issues], messages)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
