#!/usr/bin/env python3
"""The start-up face check (start-faces.py) passes the built face and refuses one that would
draw, space or shape any of its text differently from the fontsource faces.

Run after the page build (which makes web/generated/start-faces/): python3 scripts/start_faces_test.py
"""

import importlib.util
import os
import tempfile
import unittest

from fontTools.otlLib.builder import buildPairPosGlyphs
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SPEC = importlib.util.spec_from_file_location(
    "start_faces", os.path.join(ROOT, "scripts", "start-faces.py")
)
start_faces = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(start_faces)

BUILT = os.path.join(ROOT, "web", "generated", "start-faces", "noto-sans-sc-start-400.ttf")
SHEET = os.path.join(ROOT, "node_modules", "@fontsource", "noto-sans-sc", "400.css")
TEXTS = ["墨翟（墨子）", "战国初期思想家、工程师与组织者"]


def glyph(font, char):
    return font.getBestCmap()[ord(char)]


def wider_advance(font):
    name = glyph(font, "墨")
    advance, bearing = font["hmtx"][name]
    font["hmtx"][name] = (advance + 1, bearing)


def moved_point(font):
    outline = font["glyf"][glyph(font, "翟")]
    x, y = outline.coordinates[0]
    outline.coordinates[0] = (x + 1, y)


def taller_line(font):
    font["hhea"].ascent += 1


def new_kern_pair(font):
    """Kerning between two characters that sit in different fontsource faces."""
    value = otTables.ValueRecord()
    value.XAdvance = -100
    pairs = {(glyph(font, "墨"), glyph(font, "翟")): (value, None)}
    lookup = otTables.Lookup()
    lookup.LookupType = 2
    lookup.LookupFlag = 0
    lookup.SubTable = buildPairPosGlyphs(pairs, font.getReverseGlyphMap())
    lookup.SubTableCount = len(lookup.SubTable)
    table = font["GPOS"].table
    table.LookupList.Lookup.append(lookup)
    table.LookupList.LookupCount += 1
    for record in table.FeatureList.FeatureRecord:
        if record.FeatureTag == "kern":
            record.Feature.LookupListIndex.append(table.LookupList.LookupCount - 1)
            record.Feature.LookupCount += 1


def dropped_character(font):
    for subtable in font["cmap"].tables:
        subtable.cmap.pop(ord("墨"), None)


class StartFaceCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(BUILT):
            raise unittest.SkipTest("build the page first (web/generated/start-faces/)")
        cls.work = tempfile.TemporaryDirectory()
        faces = start_faces.parse_faces(SHEET)
        # Each character's fontsource face, read once (and unpacked for HarfBuzz).
        cls.source, cls.originals, cls.unpacked = {}, {}, {}
        for code in TTFont(BUILT).getBestCmap():
            face = start_faces.face_for(faces, code)
            cls.source[code] = face
            if face not in cls.originals:
                cls.originals[face] = TTFont(face)
                cls.unpacked[face] = os.path.join(cls.work.name, f"original{len(cls.unpacked)}.ttf")
                plain = TTFont(face)
                plain.flavor = None
                plain.save(cls.unpacked[face])

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def check(self, change):
        font = TTFont(BUILT)
        font.flavor = None
        if change:
            change(font)
        path = os.path.join(self.work.name, "face.ttf")
        font.save(path)
        start_faces.check(
            TTFont(path), path, self.originals, self.unpacked, self.source, TEXTS
        )

    def test_the_built_face_passes(self):
        self.check(None)

    def test_refuses_what_a_reader_would_see(self):
        cases = [
            (wider_advance, "U+58A8: metrics differ"),
            (moved_point, "U+7FDF: outline differs"),
            (taller_line, "font-wide values differ"),
            (new_kern_pair, "shaping of '墨翟（墨子）' differs"),
            (dropped_character, "character map differs"),
        ]
        for change, message in cases:
            with self.subTest(change.__name__):
                with self.assertRaises(SystemExit) as failure:
                    self.check(change)
                self.assertIn(message, str(failure.exception))


if __name__ == "__main__":
    unittest.main()
