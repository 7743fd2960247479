"""The level generator fails loudly and writes nothing when a recipe cannot be honoured, and the
shipped catalogue is exactly what it generates, on a curve that grows."""
import filecmp
import io
import json
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "tools", "levelgen"))
import levelgen  # noqa: E402


def run(args):
    out, err = io.StringIO(), io.StringIO()
    with redirect_stdout(out), redirect_stderr(err):
        code = levelgen.main(args)
    return code, out.getvalue(), err.getvalue()


def recipe(**kw):
    r = dict(id=1, name="Tiny", theme="suburb", width=14, zmin=-5, zmax=12, steps=[("static_vox", "bench", "any")])
    r.update(kw)
    return r


class BadRecipes(unittest.TestCase):
    def generate(self, recipes):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "recipes.json")
            with open(path, "w") as f:
                json.dump(recipes, f)
            out = os.path.join(tmp, "out")
            code, _, err = run(["--out", out, "--recipes", path])
            return code, err, os.path.exists(out) and os.listdir(out)

    def test_each_fault_fails_with_a_line_naming_it_and_nothing_is_written(self):
        cases = [
            ("no room", [recipe(), recipe(id=2, name="Cramped", width=8, zmin=-3, zmax=8,
                                         steps=[("static_vox", "house", "far")] * 3)],
             "level 2 'Cramped': step 1 (static_vox house far): found no room"),
            ("over budget", [recipe(budget=50)], "level 1 'Tiny': about 108 pieces, over its budget of 50"),
            ("unknown model", [recipe(steps=[("static_vox", "spaceship", "any")])],
             "step 1 (static_vox spaceship any): there is no Voxels/spaceship.vorn"),
            ("unknown step", [recipe(steps=[("teleport", "any")])], "'teleport' is not a step"),
            ("unknown theme", [recipe(theme="moon")], "unknown theme 'moon'"),
        ]
        for name, recipes, message in cases:
            with self.subTest(name):
                code, err, written = self.generate(recipes)
                self.assertEqual(code, 1)
                self.assertIn(message, err)
                self.assertFalse(written, "a failing run writes no file")

    def test_a_good_recipe_writes_its_level_and_the_catalogue(self):
        code, err, written = self.generate([recipe()])
        self.assertEqual(code, 0, err)
        self.assertIn("NewLevelList.csv", written)


class ShippedCatalogue(unittest.TestCase):
    def test_checked_in_files_are_what_the_generator_writes(self):
        with tempfile.TemporaryDirectory() as tmp:
            code, _, err = run(["--out", tmp])
            self.assertEqual(code, 0, err)
            for folder, _, files in os.walk(tmp):
                for name in files:
                    rel = os.path.relpath(os.path.join(folder, name), tmp)
                    self.assertTrue(filecmp.cmp(os.path.join(tmp, rel), os.path.join(ROOT, "assets", rel),
                                                shallow=False), f"{rel} is stale: run tools/levelgen/levelgen.py")

    def test_the_curve_grows_and_every_fifth_level_is_a_short_bonus(self):
        themes, _ = levelgen.load_themes()
        levels = levelgen.catalogue(themes)
        self.assertGreaterEqual(len(levels), 24)
        self.assertGreaterEqual(len({r["theme"] for r in levels}), 4)
        for r in levels:
            self.assertEqual(bool(r.get("bonus")), r["id"] % 5 == 0, r["name"])

        def count(r, kind):
            return sum(1 for s in r["steps"] if s[0] == "actor" and s[2] == kind or s[0] == kind)

        plain = [r for r in levels if not r.get("bonus")]
        for key in ("bomb", "stickman", "patrol", "budget", "width"):
            values = [r[key] if key in r else count(r, key) for r in plain]
            self.assertEqual(values, sorted(values), f"{key} shrinks somewhere along the list")
            self.assertLess(values[0], values[-1], f"{key} does not grow")
        for r in levels:
            if r.get("bonus"):
                neighbours = [p["budget"] for p in plain if abs(p["id"] - r["id"]) == 1]
                self.assertLess(r["budget"], min(neighbours) / 2, r["name"])
                self.assertEqual(count(r, "bomb"), 0, r["name"])


if __name__ == "__main__":
    unittest.main()
