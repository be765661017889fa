"""The page's data files from a small game tree: the emoji font keeps the emoji its scenes,
templates and code use (a joined sequence still joins), the text font keeps the texts'
characters and what a player types, the scene files are the same trees without their layout
and without the parts only the level tools read, and a scene whose emoji or text its font lacks fails the step, naming the file and the
character.
Runs tools/web/pack_data.py on Debian's real fonts."""

import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

REPO = pathlib.Path(__file__).resolve().parents[2]
FONTS = pathlib.Path("/usr/share/fonts/truetype")
EMOJI, REGULAR, BOLD = (FONTS / "noto/NotoColorEmoji.ttf", FONTS / "dejavu/DejaVuSans.ttf",
                        FONTS / "dejavu/DejaVuSans-Bold.ttf")

LEVEL = {"name": "Level1", "children": [
    {"name": "Fox", "image": {"emoji": "🦊"}},
    {"name": "Cook", "image": {"emoji": "🧑\u200d🍳"}},
    {"name": "Question", "text": {"text": "Où est le café? ⌫"}},
    {"name": "Key", "text": {"text": "Press 7"}}]}
# A level file as the level tools read it: the object, its input scripts and the authors' notes,
# one of them beside a component field of the same name, which is the game's.
LEVEL_FILE = {"object": {"name": "Level4", "notes": "Tap the owl.", "children": [
    {"name": "Owl", "image": {"emoji": "🦉"}, "notes": ["wide", "awake"],
     "components": [{"type": "Board", "notes": "kept out", "fields": {"notes": "3", "size": 4}}]},
    {"use": "question", "with": {"notes": "a parameter", "text": "Where?"}, "notes": "the question"}]},
    "solution": ["tap Owl"], "wrong": ["tap Level4"], "notes": "the file's own"}
LEVEL_FOR_THE_GAME = {"object": {"name": "Level4", "children": [
    {"name": "Owl", "image": {"emoji": "🦉"},
     "components": [{"type": "Board", "fields": {"notes": "3", "size": 4}}]},
    {"use": "question", "with": {"notes": "a parameter", "text": "Where?"}}]}}
TEMPLATES = {"card": {"params": ["emoji"]}, "uses": [{"template": "card", "emoji": "🐙"}]}
CODE = 'const char* kOwl = "🦉";  // shown by code, in no scene\nconst char* kOne = "1\ufe0f\u20e3";\n'
# A folder of the game's code that no list names, drawing a character it writes as an escape, and
# a test's text, which the game never shows.
ESCAPED = 'std::string_view mark = "\\u2715";  // the close mark\n'
TEST_CODE = 'EXPECT_EQ(name, "Жук");\n'


def pack(root, out):
    return subprocess.run([sys.executable, str(REPO / "tools/web/pack_data.py"), str(out),
                           str(EMOJI), str(REGULAR), str(BOLD), str(root)],
                          capture_output=True, text=True)


def ligatures(font):
    """(first glyph, following glyphs) of every ligature the font's GSUB holds."""
    found = set()
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for sub in lookup.SubTable:
            sub = getattr(sub, "ExtSubTable", sub)
            for first, ligs in getattr(sub, "ligatures", {}).items():
                found.update((first, tuple(lig.Component)) for lig in ligs)
    return found


class PackData(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.tmp.name) / "game"
        levels = self.root / "assets/scenes/levels"
        levels.mkdir(parents=True)
        (levels / "level01.json").write_text(json.dumps(LEVEL, indent=2, ensure_ascii=False), encoding="utf-8")
        (levels / "level04.json").write_text(json.dumps(LEVEL_FILE, indent=2, ensure_ascii=False),
                                             encoding="utf-8")
        (self.root / "assets/scenes/templates.json").write_text(json.dumps(TEMPLATES, indent=2, ensure_ascii=False),
                                                               encoding="utf-8")
        (self.root / "core").mkdir()
        (self.root / "core/owl.cpp").write_text(CODE, encoding="utf-8")
        (self.root / "render").mkdir()
        (self.root / "render/close_mark.cpp").write_text(ESCAPED, encoding="utf-8")
        (self.root / "tests").mkdir()
        (self.root / "tests/bug_test.cpp").write_text(TEST_CODE, encoding="utf-8")
        self.out = pathlib.Path(self.tmp.name) / "data"

    def tearDown(self):
        self.tmp.cleanup()

    def test_fonts_keep_what_the_game_shows_and_types(self):
        result = pack(self.root, self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        emoji = TTFont(self.out / "fonts/NotoColorEmoji.ttf")
        cmap = emoji.getBestCmap()
        for ch in "🦊🧑🍳🐙🦉":
            self.assertIn(ord(ch), cmap, f"the emoji font lost {ch}")
        self.assertIn(ord("1"), cmap, "the keycap 1 lost its base")
        for ch in "🐳🚀7":
            self.assertNotIn(ord(ch), cmap, f"the emoji font kept {ch}, which nothing shows as an emoji")
        self.assertIn((cmap[0x1F9D1], (cmap[0x200D], cmap[0x1F373])), ligatures(emoji),
                      "the cook no longer joins into one emoji")
        self.assertIn("CBDT", emoji, "the colour bitmaps are gone")
        self.assertLess((self.out / "fonts/NotoColorEmoji.ttf").stat().st_size, EMOJI.stat().st_size / 20)
        for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
            text = TTFont(self.out / "fonts" / name).getBestCmap()
            for ch in "Où est le café?⌫AZaz09~ñŁ✕":
                self.assertIn(ord(ch), text, f"{name} lost {ch!r}")
            self.assertNotIn(ord("Ж"), text, f"{name} kept a letter nothing shows")

    def test_scene_files_keep_their_tree_without_layout(self):
        self.assertEqual(pack(self.root, self.out).returncode, 0)
        packed = (self.out / "assets/scenes/levels/level01.json").read_text(encoding="utf-8")
        self.assertEqual(json.loads(packed), LEVEL)
        self.assertNotIn("\n", packed)
        self.assertLess(len(packed), len((self.root / "assets/scenes/levels/level01.json").read_text(encoding="utf-8")))
        packed = (self.out / "assets/scenes/levels/level04.json").read_text(encoding="utf-8")
        self.assertEqual(json.loads(packed), LEVEL_FOR_THE_GAME,
                         "the page's level keeps a part only tools read, or lost one the game reads")

    def test_a_scene_whose_emoji_the_font_lacks_fails_naming_file_and_character(self):
        broken = {"name": "Level2", "children": [{"name": "Odd", "image": {"emoji": "\ue000"}}]}
        (self.root / "assets/scenes/levels/level02.json").write_text(json.dumps(broken), encoding="utf-8")
        result = pack(self.root, self.out)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("assets/scenes/levels/level02.json", result.stderr)
        self.assertIn("U+E000", result.stderr)
        self.assertNotIn("level01.json", result.stderr)

    def test_a_scene_text_the_text_font_cannot_draw_fails_naming_file_and_character(self):
        broken = {"name": "Level3", "children": [{"name": "Note", "text": {"text": "Tap \u0f00 here"}}]}
        (self.root / "assets/scenes/levels/level03.json").write_text(json.dumps(broken), encoding="utf-8")
        result = pack(self.root, self.out)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("assets/scenes/levels/level03.json", result.stderr)
        self.assertIn("U+0F00", result.stderr)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=1).result
    failed = len(result.failures) + len(result.errors)
    print(f"{result.testsRun - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)
