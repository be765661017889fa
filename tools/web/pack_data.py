"""The files that go into the page's quillmaze.data: the game's assets and its fonts, made small.

The full colour-emoji font is some 11 MB of PNG glyphs that do not compress, and a player's
first visit downloads every byte of it; the game draws a few hundred of them. The characters
are read from every file a text of the game can come from (scenes, templates, tip texts and
the strings in code), so a new emoji or symbol is picked up by the next build. A scene whose
emoji the font cannot draw fails the build here, naming the file and the character, rather
than showing an empty square on a phone.

The scene files are written without the indentation that makes them readable (a third of
their bytes), and without what only the level tools and tests read: a level's "solution" and
"wrong" scripts and the designers' "notes" (a tenth of what is left). The game reads them the
same; the tests that play the page take the scripts from the source files.

  pack_data.py OUT_DIR EMOJI_FONT REGULAR_FONT BOLD_FONT SOURCE_ROOT
Writes OUT_DIR/assets/ (a copy of SOURCE_ROOT/assets) and OUT_DIR/fonts/NotoColorEmoji.ttf,
DejaVuSans.ttf and DejaVuSans-Bold.ttf.
"""

import json
import logging
import pathlib
import re
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Where the game's texts live: data files, and the code that writes texts of its own, which is
# every top folder but these. A folder added later is read unless named here: a character too
# many costs a few bytes, one too few shows as a box.
NOT_THE_GAME = {"bench", "build", "dist", "docs", "scripts", "tests", "tools", "web"}
TEXT_SUFFIXES = {".json", ".cpp", ".h", ".txt"}
# A character code writes as an escape ("\u2715") draws as surely as one written as itself.
CODE_ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")

# What a player can type (the game's keyboard, or a hardware one) beyond what the texts hold:
# printable ASCII and the Latin letters with accents.
TYPED = set(range(0x20, 0x7F)) | set(range(0xA0, 0x180)) | {0xFFFD}


def shaping_only(c):
    """Joiners, variation selectors and tags: they pick an emoji's form and draw nothing."""
    return c == 0x200D or 0xFE00 <= c <= 0xFE0F or 0xE0020 <= c <= 0xE007F


# Digits, # and * are text, except as the base of a keycap emoji.
KEYCAP = re.compile("[0-9#*]\ufe0f?\u20e3")


def text_files(root):
    for base in sorted(root.iterdir()):
        if base.is_dir() and base.name not in NOT_THE_GAME and not base.name.startswith("."):
            yield from sorted(p for p in base.rglob("*") if p.suffix in TEXT_SUFFIXES and p.is_file())


def characters(path, text):
    """The codepoints a file can put on screen: its own, and in code the escapes it writes."""
    found = set(map(ord, text))
    if path.suffix in (".cpp", ".h"):
        found.update(int(m[1] or m[2], 16) for m in CODE_ESCAPE.finditer(text))
    return found


def values(node, key):
    """Every string given under `key`: an object's emoji or text, or a template's argument."""
    if isinstance(node, dict):
        for k, value in node.items():
            if k == key and isinstance(value, str):
                yield value
            else:
                yield from values(value, key)
    elif isinstance(node, list):
        for value in node:
            yield from values(value, key)


def lacking(found, cmap, what):
    """One line for each character of a scene's string that its font cannot draw."""
    return [f"{path.relative_to(root)}: the {what} \"{string}\" needs U+{c:04X}, which the "
            f"{what} font does not have"
            for root, path, string in found for c in map(ord, string)
            if c >= 0x20 and not shaping_only(c) and c not in cmap]


def cut(font_path, unicodes, out_path):
    options = subset.Options()
    options.layout_features = ["*"]  # emoji sequences and flags are ligatures; kerning stays
    options.name_IDs = ["*"]
    options.notdef_outline = True
    # The game's texts are drawn large on phones' dense screens, where the hinting (a third of
    # a text font's bytes) changes next to nothing.
    options.hinting = False
    font = TTFont(font_path)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    font.save(out_path)
    return TTFont(out_path).getBestCmap()


# What the game never reads: a level file's input scripts, which the walkthrough tests and
# tools/level_check play, and the notes a scene's authors leave anywhere in it.
TOOLS_ONLY_TOP = {"solution", "wrong"}
TOOLS_ONLY = {"notes"}
# Maps whose keys are names the scene gives (a component's fields, a template's arguments):
# a field called "notes" there is the game's data.
NAMED_KEYS = {"fields", "with"}


def for_the_game(node, named=False):
    """A scene tree without the parts that only tools and tests read."""
    if isinstance(node, dict):
        return {k: for_the_game(v, k in NAMED_KEYS) for k, v in node.items()
                if named or k not in TOOLS_ONLY}
    if isinstance(node, list):
        return [for_the_game(v) for v in node]
    return node


def copy_assets(source, out):
    """The assets as the game reads them, the JSON without its layout and the tools' parts; stale
    files removed."""
    if out.exists():
        shutil.rmtree(out)
    for path in sorted(source.rglob("*")):
        target = out / path.relative_to(source)
        if path.is_dir():
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        if path.suffix == ".json":
            try:
                tree = json.loads(path.read_text(encoding="utf-8"))
            except ValueError:
                shutil.copyfile(path, target)  # the game names a broken file in words of its own
                continue
            if isinstance(tree, dict):
                tree = {k: v for k, v in tree.items() if k not in TOOLS_ONLY_TOP}
            target.write_text(json.dumps(for_the_game(tree), ensure_ascii=False, separators=(",", ":")),
                              encoding="utf-8")
        else:
            shutil.copyfile(path, target)


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops are no news
    out, emoji_font, regular_font, bold_font, root = map(pathlib.Path, sys.argv[1:6])
    copy_assets(root / "assets", out / "assets")
    out_dir = out / "fonts"
    files = list(text_files(root))
    texts = {path: path.read_text(encoding="utf-8", errors="replace") for path in files}
    used = set().union(*(characters(path, text) for path, text in texts.items()))
    # What the emoji font must draw: every character beyond ASCII that a text holds (one of them
    # may be set as an emoji by code), keycaps' bases, and all that a scene gives as an emoji.
    wanted = {c for c in used if c >= 0x80}
    wanted.update(ord(m[0]) for text in texts.values() for m in KEYCAP.findall(text))
    scene_emoji, scene_text = [], []
    for path in files:
        if path.suffix != ".json" or "scenes" not in path.parts:
            continue
        try:
            scene = json.loads(texts[path])
        except ValueError:
            continue  # the scene loader names a broken file in words of its own
        scene_emoji += [(root, path, emoji) for emoji in sorted(set(values(scene, "emoji")))]
        scene_text += [(root, path, text) for text in sorted(set(values(scene, "text")))]
    for _, _, emoji in scene_emoji:
        wanted.update(map(ord, emoji))

    out_dir.mkdir(parents=True, exist_ok=True)
    emoji_cmap = TTFont(emoji_font).getBestCmap()
    emoji_cmap = cut(emoji_font, sorted(wanted & set(emoji_cmap)), out_dir / "NotoColorEmoji.ttf")
    text = sorted(used | TYPED)
    text_cmaps = [cut(font_path, text, out_dir / name)
                  for font_path, name in [(regular_font, "DejaVuSans.ttf"), (bold_font, "DejaVuSans-Bold.ttf")]]
    problems = lacking(scene_emoji, emoji_cmap, "emoji")
    problems += lacking(scene_text, set(text_cmaps[0]) & set(text_cmaps[1]), "text")
    if problems:
        sys.exit("\n".join(problems))
    sizes = ", ".join(f"{p.name} {p.stat().st_size // 1024} KB" for p in sorted(out_dir.glob("*.ttf")))
    print(f"fonts cut to the {len(used)} characters of {len(files)} files: {sizes}")


if __name__ == "__main__":
    main()
