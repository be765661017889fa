"""The files that go into the page's quillmaze.data: the game's assets and its fonts, made small.

The full colour-emoji font is some 11 MB of PNG glyphs that do not compress, and a player's
first visit downloads every byte of it; the game draws a few hundred of them. The characters
are read from every file a text of the game can come from (scenes, templates, tip texts and
the strings in code), so a new emoji or symbol is picked up by the next build. A scene whose
emoji the font cannot draw fails the build here, naming the file and the character, rather
than showing an empty square on a phone.

The scene files are written without the indentation that makes them readable (a third of
their bytes); the game reads them the same.

  pack_data.py OUT_DIR EMOJI_FONT REGULAR_FONT BOLD_FONT SOURCE_ROOT
Writes OUT_DIR/assets/ (a copy of SOURCE_ROOT/assets) and OUT_DIR/fonts/NotoColorEmoji.ttf,
DejaVuSans.ttf and DejaVuSans-Bold.ttf.
"""

import json
import logging
import pathlib
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Where the game's texts live: data files, and the code that writes texts of its own.
TEXT_FOLDERS = ["assets", "core", "engine", "menus", "tips", "puzzles", "physical", "ads", "app",
                "platform", "backends"]
TEXT_SUFFIXES = {".json", ".cpp", ".h", ".txt"}

# What a player can type (the game's keyboard, or a hardware one) beyond what the texts hold:
# printable ASCII and the Latin letters with accents.
TYPED = set(range(0x20, 0x7F)) | set(range(0xA0, 0x180)) | {0xFFFD}


def shaping_only(c):
    """Joiners, variation selectors and tags: they pick an emoji's form and draw nothing."""
    return c == 0x200D or 0xFE00 <= c <= 0xFE0F or 0xE0020 <= c <= 0xE007F


def text_files(root):
    for folder in TEXT_FOLDERS:
        base = root / folder
        if base.is_dir():
            yield from sorted(p for p in base.rglob("*") if p.suffix in TEXT_SUFFIXES and p.is_file())


def emoji_values(node):
    """Every string given as an object's emoji, or as a template's emoji argument."""
    if isinstance(node, dict):
        for key, value in node.items():
            if key == "emoji" and isinstance(value, str):
                yield value
            else:
                yield from emoji_values(value)
    elif isinstance(node, list):
        for value in node:
            yield from emoji_values(value)


def cut(font_path, unicodes, out_path, keep_hinting):
    options = subset.Options()
    options.layout_features = ["*"]  # emoji sequences and flags are ligatures; kerning stays
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = keep_hinting
    font = TTFont(font_path)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    font.save(out_path)
    return TTFont(out_path).getBestCmap()


def copy_assets(source, out):
    """The assets as the game reads them, the JSON without its layout; stale files removed."""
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
            target.write_text(json.dumps(tree, ensure_ascii=False, separators=(",", ":")),
                              encoding="utf-8")
        else:
            shutil.copyfile(path, target)


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops are no news
    out, emoji_font, regular_font, bold_font, root = map(pathlib.Path, sys.argv[1:6])
    copy_assets(root / "assets", out / "assets")
    out_dir = out / "fonts"
    used = set()
    files = list(text_files(root))
    for path in files:
        used.update(ord(ch) for ch in path.read_text(encoding="utf-8", errors="replace"))

    out_dir.mkdir(parents=True, exist_ok=True)
    emoji_cmap = TTFont(emoji_font).getBestCmap()
    emoji_cmap = cut(emoji_font, sorted(used & set(emoji_cmap)), out_dir / "NotoColorEmoji.ttf",
                     keep_hinting=False)

    problems = []
    scenes = [p for p in files if p.suffix == ".json" and "scenes" in p.parts]
    for path in scenes:
        try:
            scene = json.loads(path.read_text(encoding="utf-8"))
        except ValueError:
            continue  # the scene loader reports a broken file in words of its own
        for emoji in sorted(set(emoji_values(scene))):
            for c in map(ord, emoji):
                if not shaping_only(c) and c not in emoji_cmap:
                    problems.append(f"{path.relative_to(root)}: the emoji \"{emoji}\" needs "
                                    f"U+{c:04X}, which the emoji font does not have")
    if problems:
        sys.exit("\n".join(problems))

    text = sorted(used | TYPED)
    for font_path, name in [(regular_font, "DejaVuSans.ttf"), (bold_font, "DejaVuSans-Bold.ttf")]:
        cut(font_path, text, out_dir / name, keep_hinting=True)
    sizes = ", ".join(f"{p.name} {p.stat().st_size // 1024} KB" for p in sorted(out_dir.glob("*.ttf")))
    print(f"fonts cut to the {len(used)} characters of {len(files)} files: {sizes}")


if __name__ == "__main__":
    main()
