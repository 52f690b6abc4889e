#!/usr/bin/env python3
"""Cuts one small TrueType face per weight out of the Noto Sans SC faces of a fontsource style
sheet, or unpacks one WOFF2 face into TrueType.

The page declares Noto Sans SC as ~100 faces split by character ranges; a start-up document
needs 20-odd of them per weight. This takes, for a given set of characters, the very glyphs
the engine would have taken from those faces (the face it checks first for each character:
the last one declared whose range holds it), cuts each face down to its share and merges the
shares into one font. Then it checks the result against the faces it came from and fails when
anything a reader could see differs: per character the outline, the advances and side
bearings, the font's vertical metrics and names; and, shaped with HarfBuzz (hb-shape), every
line of the given texts run by run exactly as the engine would split it between the faces.

Input (JSON on stdin):
  {"css": <style sheet of one weight>, "chars": <string>, "texts": [<string>, ...],
   "out": <.ttf path>}
Output (JSON on stdout): {"chars": <the characters the face holds>, "bytes": <size>}

The faces come as TrueType rather than WOFF2 because the engine unpacks WOFF2 (Brotli and the
glyph transform) on the page's main thread before the first layout can use the face; the
program's asset table compresses every file anyway.

Unpacking: {"unpack": <.woff2 path>, "out": <.ttf path>} gives {"bytes": <size>}: the same
face, tables and all, in TrueType form.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

from fontTools import subset
from fontTools.merge import Merger
from fontTools.ttLib import TTFont

FACE_RE = re.compile(r"@font-face\s*{([^}]*)}")
SRC_RE = re.compile(r"url\(([^)]*\.woff2)\)")
RANGE_RE = re.compile(r"unicode-range:\s*([^;]*);")

# Ways the pages and the interface set text: HarfBuzz's defaults (the interface), the pages
# with ligatures and contextual alternates off, each in Chinese and in English.
SHAPING = [
    (features, language)
    for features in ("", "-liga,-calt")
    for language in ("zh-hans", "en")
]


def parse_faces(css_path):
    """The style sheet's faces in order: (WOFF2 path, [(first, last), ...])."""
    base = os.path.dirname(css_path)
    with open(css_path, encoding="utf-8") as handle:
        css = handle.read()
    faces = []
    for body in FACE_RE.findall(css):
        src = SRC_RE.search(body)
        if not src:
            continue
        ranges = []
        found = RANGE_RE.search(body)
        spans = found.group(1).split(",") if found else ["U+0-10FFFF"]
        for span in spans:
            span = span.strip()[2:]
            first, _, last = span.partition("-")
            if "?" in first:
                ranges.append((int(first.replace("?", "0"), 16), int(first.replace("?", "F"), 16)))
            else:
                ranges.append((int(first, 16), int(last or first, 16)))
        faces.append((os.path.normpath(os.path.join(base, src.group(1))), ranges))
    return faces


def face_for(faces, code):
    """The face the engine checks first for a character: the last declared that covers it."""
    for path, ranges in reversed(faces):
        if any(first <= code <= last for first, last in ranges):
            return path
    return None


def outline(font, name):
    """What a glyph draws: its flattened points and contours, and its own instructions."""
    glyf = font["glyf"]
    glyph = glyf[name]
    coordinates, ends, flags = glyph.getCoordinates(glyf)
    program = glyph.program.getBytecode() if hasattr(glyph, "program") else b""
    return (tuple(coordinates), tuple(ends), bytes(flags), program)


def metrics(font, name):
    vertical = font["vmtx"][name] if "vmtx" in font else None
    return (font["hmtx"][name], vertical)


def font_wide(font):
    """The font-wide values the engine lays text out with, and the names it reports."""
    os2 = font["OS/2"]
    hhea = font["hhea"]
    values = {
        "unitsPerEm": font["head"].unitsPerEm,
        "hhea": (hhea.ascent, hhea.descent, hhea.lineGap),
        "typo": (os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap),
        "win": (os2.usWinAscent, os2.usWinDescent),
        "fsSelection": os2.fsSelection,
        "weight": os2.usWeightClass,
        "width": os2.usWidthClass,
        "strikeout": (os2.yStrikeoutSize, os2.yStrikeoutPosition),
        "underline": (font["post"].underlinePosition, font["post"].underlineThickness),
        "names": tuple(font["name"].getDebugName(i) for i in (1, 2, 4, 6, 16, 17)),
        "prep": font["prep"].program.getBytecode() if "prep" in font else b"",
        "gasp": tuple(sorted(font["gasp"].gaspRange.items())) if "gasp" in font else (),
    }
    if "vhea" in font:
        vhea = font["vhea"]
        values["vhea"] = (vhea.ascent, vhea.descent, vhea.lineGap)
    return values


def shape(path, lines, features, language):
    """HarfBuzz's glyphs for each line: (glyph id, cluster, advances, offsets)."""
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as text:
        text.write("\n".join(lines) + "\n")
    try:
        command = ["hb-shape", "--output-format=json", "--no-glyph-names", f"--language={language}"]
        if features:
            command.append(f"--features={features}")
        output = subprocess.run(
            command + [f"--text-file={text.name}", path],
            check=True,
            capture_output=True,
            text=True,
        ).stdout
    finally:
        os.unlink(text.name)
    shaped = [json.loads(line) for line in output.splitlines() if line.strip()]
    if len(shaped) != len(lines):
        raise SystemExit(f"hb-shape answered {len(shaped)} lines for {len(lines)}")
    return shaped


def unpack(request):
    font = TTFont(request["unpack"], recalcTimestamp=False)
    font.flavor = None
    os.makedirs(os.path.dirname(os.path.abspath(request["out"])), exist_ok=True)
    font.save(request["out"])
    json.dump({"bytes": os.path.getsize(request["out"])}, sys.stdout)


def main():
    request = json.load(sys.stdin)
    if "unpack" in request:
        unpack(request)
        return
    faces = parse_faces(request["css"])
    wanted = sorted({ord(c) for c in request["chars"]})

    # Each character from the face the engine would take it from, when that face has it.
    by_face = {}
    for code in wanted:
        path = face_for(faces, code)
        if path:
            by_face.setdefault(path, []).append(code)
    originals = {path: TTFont(path) for path in by_face}
    source = {}
    for path, codes in list(by_face.items()):
        cmap = originals[path].getBestCmap()
        by_face[path] = [code for code in codes if code in cmap]
        for code in by_face[path]:
            source[code] = path
        if not by_face[path]:
            del by_face[path]

    options = subset.Options()
    options.layout_features = ["*"]
    options.layout_scripts = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.legacy_kern = True
    options.notdef_outline = True
    options.prune_unicode_ranges = False
    options.recalc_timestamp = False

    with tempfile.TemporaryDirectory() as work:
        parts = []
        for index, (path, codes) in enumerate(sorted(by_face.items())):
            font = TTFont(path)
            subsetter = subset.Subsetter(options)
            subsetter.populate(unicodes=codes)
            subsetter.subset(font)
            font.flavor = None
            part = os.path.join(work, f"part{index}.ttf")
            font.save(part)
            parts.append(part)
        merged = Merger().merge(parts) if len(parts) > 1 else TTFont(parts[0])
        # Tables the merger does not carry over hold no glyphs: take them from a source face.
        first = next(iter(originals.values()))
        for tag in ("BASE", "STAT"):
            if tag in first and tag not in merged:
                merged[tag] = first[tag]
        # The same inputs give the same file: the dates are the source faces'.
        merged["head"].created = first["head"].created
        merged["head"].modified = first["head"].modified
        merged.recalcTimestamp = False
        merged_ttf = os.path.join(work, "merged.ttf")
        merged.save(merged_ttf)
        merged = TTFont(merged_ttf, recalcTimestamp=False)

        # HarfBuzz reads TrueType, not WOFF2.
        unpacked = {}
        for index, (path, font) in enumerate(originals.items()):
            unpacked[path] = os.path.join(work, f"original{index}.ttf")
            font.flavor = None
            font.save(unpacked[path])
        check(merged, merged_ttf, originals, unpacked, source, request.get("texts", []))

        os.makedirs(os.path.dirname(os.path.abspath(request["out"])), exist_ok=True)
        merged.save(request["out"])

    chars = "".join(chr(code) for code in sorted(source))
    json.dump({"chars": chars, "bytes": os.path.getsize(request["out"])}, sys.stdout)


def check(merged, merged_path, originals, unpacked, source, texts):
    """Fails when the merged face would show or shape any covered text differently."""
    problems = []
    merged_cmap = merged.getBestCmap()
    if set(merged_cmap) != set(source):
        problems.append("the character map differs from the characters asked for")
    reference = font_wide(next(iter(originals.values())))
    for path, font in originals.items():
        if font_wide(font) != reference:
            problems.append(f"{os.path.basename(path)}: font-wide values differ between faces")
    if font_wide(merged) != reference:
        problems.append("font-wide values differ from the faces'")
    for code, path in sorted(source.items()):
        original = originals[path]
        name = original.getBestCmap()[code]
        mine = merged_cmap.get(code)
        if mine is None:
            continue
        if outline(original, name) != outline(merged, mine):
            problems.append(f"U+{code:04X}: outline differs")
        if metrics(original, name) != metrics(merged, mine):
            problems.append(f"U+{code:04X}: metrics differ")

    # Shaping: the engine splits a run of covered text where the face changes; the merged
    # face must give every glyph the same outline, advance and offset as those pieces.
    runs = sorted(
        {
            run
            for text in texts
            for line in text.splitlines()
            for run in re.split("[^" + re.escape("".join(map(chr, source))) + "]+", line)
            if run
        }
    )
    for features, language in SHAPING:
        mine = shape(merged_path, runs, features, language)
        pieces = {}
        for run in runs:
            for piece in split_by_face(run, source):
                pieces.setdefault(source[ord(piece[0])], set()).add(piece)
        theirs = {}
        for path, texts_of_face in pieces.items():
            ordered = sorted(texts_of_face)
            for piece, glyphs in zip(ordered, shape(unpacked[path], ordered, features, language)):
                theirs[piece] = [(outline(originals[path], originals[path].getGlyphOrder()[g["g"]]), g) for g in glyphs]
        order = merged.getGlyphOrder()
        for run, glyphs in zip(runs, mine):
            expected = []
            offset = 0
            for piece in split_by_face(run, source):
                for shape_of, glyph in theirs[piece]:
                    expected.append((shape_of, glyph["cl"] + offset, glyph["ax"], glyph["ay"], glyph["dx"], glyph["dy"]))
                offset += len(piece)
            actual = [
                (outline(merged, order[g["g"]]), g["cl"], g["ax"], g["ay"], g["dx"], g["dy"])
                for g in glyphs
            ]
            if actual != expected:
                problems.append(f"shaping of {run!r} differs ({features or 'defaults'}, {language})")
    if problems:
        raise SystemExit("start-up face check failed:\n  " + "\n  ".join(problems[:40]))


def split_by_face(run, source):
    """A run cut where the engine would change faces."""
    pieces = []
    for char in run:
        if pieces and source[ord(pieces[-1][-1])] == source[ord(char)]:
            pieces[-1] += char
        else:
            pieces.append(char)
    return pieces


if __name__ == "__main__":
    main()
