#!/usr/bin/env node
/* global process, console */
// Writes web/render/sheet-shadow.png: the on-screen drop shadow of a résumé sheet
// (box-shadow 0 10px 15px -3px and 0 4px 6px -4px, black at 10 %), pre-rendered as a
// nine-slice border image. The engine paints without GPU compositing and blurs a box shadow
// afresh for every repainted rectangle of the sheet; an image is only copied.
//
//   node scripts/make-sheet-shadow.mjs [output]
//
// Geometry (CSS px, `scale` image pixels each): the image is a sheet of `inner` × `inner`
// px with `outside` px around it. Each corner slice reaches `outside` px out from the sheet
// and `inside` px into it, far enough that the shadow's corners fall inside; along the edges
// between the corners the shadow does not change, so the edge slices stretch. Pixels over the
// sheet are transparent (an outer shadow is never drawn under its box).

import { Buffer } from "node:buffer";
import { writeFileSync } from "node:fs";
import { deflateSync } from "node:zlib";

const outside = 32;
const inside = 48;
const inner = 2 * inside + 8;
const scale = 2;
const shadows = [
  { x: 0, y: 10, blur: 15, spread: -3, alpha: 0.1 },
  { x: 0, y: 4, blur: 6, spread: -4, alpha: 0.1 },
];

// The standard normal distribution function (Abramowitz–Stegun 7.1.26 erf, error < 1.5e-7).
function normal(value) {
  const z = Math.abs(value) / Math.SQRT2;
  const t = 1 / (1 + 0.3275911 * z);
  const poly =
    t *
    (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
  const erf = 1 - poly * Math.exp(-z * z);
  return value >= 0 ? (1 + erf) / 2 : (1 - erf) / 2;
}

/** Coverage of a blurred box [from, to] at `at`, with standard deviation `sigma`. */
const band = (at, from, to, sigma) => normal((at - from) / sigma) - normal((at - to) / sigma);

const side = (inner + 2 * outside) * scale;
const pixels = new Uint8Array(side * side * 4);
for (let row = 0; row < side; row += 1) {
  for (let column = 0; column < side; column += 1) {
    // Pixel centre in CSS px, the sheet spanning [0, inner] both ways.
    const x = (column + 0.5) / scale - outside;
    const y = (row + 0.5) / scale - outside;
    if (x >= 0 && x <= inner && y >= 0 && y <= inner) continue;
    let clear = 1;
    for (const shadow of shadows) {
      const sigma = shadow.blur / 2;
      const coverage =
        band(x, shadow.x - shadow.spread, inner + shadow.x + shadow.spread, sigma) *
        band(y, shadow.y - shadow.spread, inner + shadow.y + shadow.spread, sigma);
      clear *= 1 - shadow.alpha * coverage;
    }
    pixels[(row * side + column) * 4 + 3] = Math.round((1 - clear) * 255);
  }
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; bit += 1) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

const header = Buffer.alloc(13);
header.writeUInt32BE(side, 0);
header.writeUInt32BE(side, 4);
header.set([8, 6, 0, 0, 0], 8); // 8-bit RGBA
const raw = Buffer.alloc(side * (side * 4 + 1));
for (let row = 0; row < side; row += 1) {
  raw[row * (side * 4 + 1)] = 0;
  Buffer.from(pixels.buffer, row * side * 4, side * 4).copy(raw, row * (side * 4 + 1) + 1);
}
const png = Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk("IHDR", header),
  chunk("IDAT", deflateSync(raw, { level: 9 })),
  chunk("IEND", Buffer.alloc(0)),
]);
const output = process.argv[2] ?? "web/render/sheet-shadow.png";
writeFileSync(output, png);
console.log(`${output}: ${side} × ${side} px, ${png.length} bytes`);
