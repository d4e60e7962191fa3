#!/usr/bin/python3
"""Builds the 28 export font files Fonts/<Stem>-<Style>.ttf, the fallback faces and their manifest from Debian and
npm packages.

Liberation Serif and Sans come from fonts-liberation2 as they are; Crimson Pro, EB Garamond and Atkinson Hyperlegible
are the static TrueType files of their npm packages; STIX Two Text and Libertinus Serif come as WOFF subsets, and
their latin and latin-ext subsets are merged into one TrueType face each. Every face's family and style names are
checked with fc-scan, so a wrong file never reaches an export.

The fallback faces set, in the PDF exports, only the characters the chosen family lacks: Noto Serif (Greek, Cyrillic
and the rest of the Latin, Greek and Cyrillic blocks), Noto Serif Hebrew and Noto Naskh Arabic from fonts-noto-core,
and Symbola from fonts-symbola for emoji and symbols (outlines, so they embed as subsets and read back as text; the
colour emoji face holds only bitmaps). They are copied as the packages ship them.
"""
import argparse
import json
import shutil
import subprocess
import sys
from pathlib import Path

from fontTools.merge import Merger
from fontTools.ttLib import TTFont

STYLES = {"Regular": (400, False), "Bold": (700, False), "Italic": (400, True), "BoldItalic": (700, True)}
FC_STYLE = {"Regular": "Regular", "Bold": "Bold", "Italic": "Italic", "BoldItalic": "Bold Italic"}

LIBERATION = [("LiberationSerif", "Liberation Serif"), ("LiberationSans", "Liberation Sans")]
EXPO = [("CrimsonPro", "Crimson Pro", "crimson-pro"), ("EBGaramond", "EB Garamond", "eb-garamond"),
        ("AtkinsonHyperlegible", "Atkinson Hyperlegible", "atkinson-hyperlegible")]
# (stem, family, package, folder, source file stem, styles)
FALLBACK = [("NotoSerif", "Noto Serif", "fonts-noto-core", "noto", "NotoSerif", list(STYLES)),
            ("NotoSerifHebrew", "Noto Serif Hebrew", "fonts-noto-core", "noto", "NotoSerifHebrew", ["Regular", "Bold"]),
            ("NotoNaskhArabic", "Noto Naskh Arabic", "fonts-noto-core", "noto", "NotoNaskhArabic", ["Regular", "Bold"]),
            ("Symbola", "Symbola", "fonts-symbola", "ancient-scripts", "Symbola_hint", ["Regular"])]
FONTSOURCE = [("STIXTwoText", "STIX Two Text", "stix-two-text"),
              ("LibertinusSerif", "Libertinus Serif", "libertinus-serif")]


def expo_file(npm, package, stem, style):
    weight, italic = STYLES[style]
    folder = f"{weight}{'Regular' if weight == 400 else 'Bold'}{'_Italic' if italic else ''}"
    return npm / "@expo-google-fonts" / package / folder / f"{stem}_{folder}.ttf"


def merge_subsets(npm, package, style, target):
    weight, italic = STYLES[style]
    kind = "italic" if italic else "normal"
    files = [npm / "@fontsource" / package / "files" / f"{package}-{subset}-{weight}-{kind}.woff"
             for subset in ("latin", "latin-ext")]
    for f in files:
        if not f.exists():
            sys.exit(f"missing {f}")
    merged = Merger().merge([str(f) for f in files])
    merged.flavor = None
    merged.save(str(target))
    return sorted(merged.getBestCmap().keys()), [f.name for f in files]


def ranges(points):
    out = []
    for p in points:
        if out and p == out[-1][1] + 1:
            out[-1][1] = p
        else:
            out.append([p, p])
    return [f"U+{a:04X}" if a == b else f"U+{a:04X}-{b:04X}" for a, b in out]


def check(path, family, style):
    scan = subprocess.run(["fc-scan", "--format", "%{family}\t%{style}\n", str(path)], check=True,
                          capture_output=True, text=True).stdout.splitlines()[0]
    families, styles = (part.split(",") for part in scan.split("\t"))
    if family not in families or FC_STYLE[style] not in styles:
        sys.exit(f"{path.name}: fc-scan reads family {families} and style {styles}, not {family} {FC_STYLE[style]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--npm", type=Path, required=True)
    parser.add_argument("--liberation", type=Path, required=True)
    parser.add_argument("--debian-fonts", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()
    fonts = args.out / "Fonts"
    fonts.mkdir(parents=True, exist_ok=True)
    manifest = []
    for stem, family in LIBERATION:
        for style in STYLES:
            target = fonts / f"{stem}-{style}.ttf"
            shutil.copyfile(args.liberation / f"{stem}-{style}.ttf", target)
            check(target, family, style)
            manifest.append({"file": target.name, "family": family, "source": "fonts-liberation2"})
    for stem, family, package in EXPO:
        for style in STYLES:
            target = fonts / f"{stem}-{style}.ttf"
            shutil.copyfile(expo_file(args.npm, package, stem, style), target)
            check(target, family, style)
            manifest.append({"file": target.name, "family": family, "source": f"@expo-google-fonts/{package}"})
    for stem, family, package in FONTSOURCE:
        for style in STYLES:
            target = fonts / f"{stem}-{style}.ttf"
            points, sources = merge_subsets(args.npm, package, style, target)
            check(target, family, style)
            manifest.append({"file": target.name, "family": family, "source": f"@fontsource/{package}",
                             "merged": sources, "codePoints": len(points), "coverage": ranges(points)})
    for stem, family, package, folder, source, styles in FALLBACK:
        for style in styles:
            name = source if source == "Symbola_hint" else f"{source}-{style}"
            origin = args.debian_fonts / folder / f"{name}.ttf"
            if not origin.exists():
                sys.exit(f"missing {origin}: install {package}")
            target = fonts / f"{stem}-{style}.ttf"
            shutil.copyfile(origin, target)
            check(target, family, style)
            manifest.append({"file": target.name, "family": family, "source": package, "fallback": True})
    (fonts / "manifest.json").write_text(json.dumps(manifest, indent=2) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
