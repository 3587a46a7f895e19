#!/usr/bin/python3
"""Cuts the game's fonts down to the characters it can show: printable ASCII (numbers,
names, the debug panel) and every other character found in the game's content and
source text. Writes each font under the same file name into --out."""
import argparse
import pathlib
import re

from fontTools import subset


# A character written as an escape ("\u2699" in JSON or C++) is shown as that character.
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def characters_in(folders):
    found = {chr(code) for code in range(0x20, 0x7F)}
    for folder in folders:
        for path in pathlib.Path(folder).rglob("*"):
            if path.suffix in (".json", ".cpp", ".h") and path.is_file():
                text = path.read_text(encoding="utf-8", errors="ignore")
                found.update(text)
                found.update(chr(int(short or long, 16)) for short, long in ESCAPE.findall(text))
    return {c for c in found if c.isprintable() or c == " "}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True)
    parser.add_argument("--text-from", action="append", default=[])
    parser.add_argument("fonts", nargs="+")
    arguments = parser.parse_args()
    text = "".join(sorted(characters_in(arguments.text_from)))
    out = pathlib.Path(arguments.out)
    out.mkdir(parents=True, exist_ok=True)
    options = subset.Options()
    options.layout_features = ["kern", "liga"]
    options.hinting = True
    options.notdef_outline = True
    for font_path in arguments.fonts:
        font = subset.load_font(font_path, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(font)
        target = out / pathlib.Path(font_path).name
        subset.save_font(font, str(target), options)
        print(f"{target.name}: {len(text)} characters, "
              f"{pathlib.Path(font_path).stat().st_size} -> {target.stat().st_size} bytes")


if __name__ == "__main__":
    main()
