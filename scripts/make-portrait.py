#!/usr/bin/env python3
"""Draws the sample portrait: a stylised bust of a scholar of antiquity.

Writes web/public/resume/uifaces-avatar.jpg (1024 x 1024, progressive JPEG). The committed
image is what ships; run this only to change the drawing. Needs ImageMagick 6 (`convert`).
"""

import os
import subprocess
import sys
import tempfile

SIZE = 1024
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "web", "public", "resume", "uifaces-avatar.jpg")
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"

SKIN = "#e9bf9b"
SKIN_SHADE = "#cf9d7a"
HAIR = "#2e2926"
ROBE = "#3d5a6c"
ROBE_DARK = "#2b4252"
TRIM = "#b9874f"
UNDER = "#efe4cf"

# Flat shapes, back to front. Soft shading goes into a separate, blurred layer below.
SHAPES = f"""
viewbox 0 0 {SIZE} {SIZE}
stroke none

# robe over the shoulders
fill {ROBE}
path 'M 70,1024 C 95,870 215,790 392,758 L 632,758 C 809,790 929,870 954,1024 Z'

# neck
fill {SKIN_SHADE}
path 'M 452,600 L 572,600 L 584,790 L 440,790 Z'

# inner collar, then the crossed outer collar with its trim
fill {UNDER}
path 'M 418,752 L 512,905 L 606,752 L 566,748 L 512,840 L 458,748 Z'
fill {TRIM}
path 'M 392,758 L 446,748 L 642,1024 L 574,1024 Z'
path 'M 632,758 L 578,748 L 520,842 L 548,886 Z'
fill {ROBE_DARK}
path 'M 604,1024 L 430,770 L 446,748 L 642,1024 Z'

# hair mass behind the face, and the topknot with its band and pin
fill {HAIR}
ellipse 512,440 168,172 0,360
circle 512,258 512,196
fill {TRIM}
roundrectangle 470,300 554,326 10,10
stroke {TRIM}
stroke-width 11
stroke-linecap round
line 418,268 612,240
stroke none

# ears
fill {SKIN_SHADE}
ellipse 356,500 28,48 0,360
ellipse 668,500 28,48 0,360

# face
fill {SKIN}
path 'M 366,420 C 366,330 430,318 512,318 C 594,318 658,330 658,420 L 656,540 C 650,640 590,700 512,706 C 434,700 374,640 368,540 Z'

# hairline: parted fringe over the forehead
fill {HAIR}
path 'M 360,440 C 360,330 420,300 512,300 C 604,300 664,330 664,440 C 640,380 600,356 528,352 C 520,352 512,360 512,360 C 512,360 504,352 496,352 C 424,356 384,380 360,440 Z'

# brows
stroke {HAIR}
stroke-width 13
stroke-linecap round
fill none
path 'M 416,446 C 436,430 466,428 486,436'
path 'M 538,436 C 558,428 588,430 608,446'

# eyes, calm and half closed
stroke-width 7
path 'M 420,488 C 436,476 462,476 478,488'
path 'M 546,488 C 562,476 588,476 604,488'
stroke none
fill {HAIR}
ellipse 449,492 12,7 0,360
ellipse 575,492 12,7 0,360

# nose
stroke {SKIN_SHADE}
stroke-width 7
fill none
path 'M 508,504 C 505,536 498,558 492,570'
path 'M 490,584 C 502,592 522,592 536,582'
stroke none

# moustache and beard
fill {HAIR}
path 'M 454,612 C 478,594 500,596 512,606 C 524,596 546,594 570,612 C 548,614 530,622 512,624 C 494,622 476,614 454,612 Z'
path 'M 470,640 C 490,632 534,632 554,640 C 560,690 540,742 512,780 C 484,742 464,690 470,640 Z'
path 'M 384,580 C 392,640 430,690 470,706 C 456,680 448,648 446,626 C 420,618 400,600 384,580 Z'
path 'M 640,580 C 632,640 594,690 554,706 C 568,680 576,648 578,626 C 604,618 624,600 640,580 Z'
"""

# Soft light and shade, drawn then blurred and laid over the flat shapes.
SHADING = f"""
viewbox 0 0 {SIZE} {SIZE}
stroke none
fill #ffffff
fill-opacity 0.20
ellipse 470,400 60,40 0,360
ellipse 300,880 110,50 -20,360
fill #e58f7b
fill-opacity 0.22
ellipse 430,560 40,24 0,360
ellipse 594,560 40,24 0,360
fill #000000
fill-opacity 0.20
ellipse 512,640 90,30 0,360
ellipse 690,900 140,120 0,360
ellipse 640,480 30,120 0,360
"""


def run(*args: str) -> None:
    subprocess.run([CONVERT, *args], check=True)


def mvg(text: str) -> str:
    # Passed inline: the usual ImageMagick policy refuses "@file" arguments.
    return "\n".join(line for line in text.splitlines() if not line.startswith("#"))


def main() -> int:
    with tempfile.TemporaryDirectory() as work:
        background = os.path.join(work, "background.png")
        figure = os.path.join(work, "figure.png")
        light = os.path.join(work, "light.png")
        # Calm sky-to-stone backdrop with a pale halo behind the head.
        run("-size", f"{SIZE}x{SIZE}", "gradient:#e4ebef-#a9bccb", background)
        run(
            background,
            "(", "-size", f"{SIZE}x{SIZE}", "xc:none", "-fill", "#f6f3ea",
            "-draw", "circle 512,470 512,90", "-blur", "0x70", ")",
            "-composite", background,
        )
        run("-size", f"{SIZE}x{SIZE}", "xc:none", "-draw", mvg(SHAPES), figure)
        run("-size", f"{SIZE}x{SIZE}", "xc:none", "-draw", mvg(SHADING), "-blur", "0x28", light)
        # Shading stays inside the figure's outline.
        run(light, figure, "-compose", "DstIn", "-composite", light)
        run(
            background, figure, "-composite", light, "-composite",
            "-strip", "-sampling-factor", "4:2:0", "-interlace", "Plane",
            "-quality", "86", OUT,
        )
    return 0


if __name__ == "__main__":
    sys.exit(main())
