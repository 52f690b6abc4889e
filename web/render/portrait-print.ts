// The portrait as it is printed: scaled down to about twice the size of its slot, toned
// (grey, more contrast) in its pixels rather than by a CSS filter, and stored as JPEG.
// The engine's PDF printer turns a filtered image into a tiny black square and keeps an
// unscaled one at full size; a prepared image prints exactly as the preview shows it.

export interface PortraitTone {
  grey: boolean;
  /** CSS contrast(): 1 leaves the image as it is. */
  contrast: number;
}

export const colourTone: PortraitTone = { grey: false, contrast: 1 };
export const greyTone: PortraitTone = { grey: true, contrast: 1 };
/** The Swiss templates' portrait: grey with a touch more contrast. */
export const swissGreyTone: PortraitTone = { grey: true, contrast: 1.05 };

/** Pixels per CSS pixel of the slot: twice the printed resolution of a 96 dpi sheet. */
export const portraitPixelsPerCssPixel = 2;
/** Slot sizes are rounded up to this step, so a slot that grows a little reuses the image. */
const sizeStep = 32;
const jpegQuality = 0.9;

/** The pixel size the image is drawn at: covering the slot at twice its size, never larger. */
export function portraitSize(
  natural: { width: number; height: number },
  slot: { width: number; height: number },
): { width: number; height: number } {
  const step = (value: number) => Math.max(sizeStep, Math.ceil(value / sizeStep) * sizeStep);
  const wantWidth = step(slot.width) * portraitPixelsPerCssPixel;
  const wantHeight = step(slot.height) * portraitPixelsPerCssPixel;
  const scale = Math.min(1, Math.max(wantWidth / natural.width, wantHeight / natural.height));
  return {
    width: Math.max(1, Math.round(natural.width * scale)),
    height: Math.max(1, Math.round(natural.height * scale)),
  };
}

/**
 * Tones RGBA pixels in place as CSS grayscale(100%) and contrast(c) do (in sRGB, in that
 * order). Returns whether any pixel is not fully opaque.
 */
export function tonePixels(data: Uint8ClampedArray, tone: PortraitTone): boolean {
  let translucent = false;
  const contrast = (value: number) => (value - 127.5) * tone.contrast + 127.5;
  for (let i = 0; i < data.length; i += 4) {
    let r = data[i]!;
    let g = data[i + 1]!;
    let b = data[i + 2]!;
    if (tone.grey) r = g = b = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    if (tone.contrast !== 1) {
      r = contrast(r);
      g = contrast(g);
      b = contrast(b);
    }
    data[i] = r;
    data[i + 1] = g;
    data[i + 2] = b;
    if (data[i + 3]! < 255) translucent = true;
  }
  return translucent;
}

const cacheLimit = 24;
const cache = new Map<string, { made: Promise<string>; src?: string }>();

function cacheKey(url: string, tone: PortraitTone, slot: { width: number; height: number }) {
  return `${tone.grey}|${tone.contrast}|${Math.ceil(slot.width / sizeStep)}|${Math.ceil(
    slot.height / sizeStep,
  )}|${url}`;
}

function remember(key: string, entry: { made: Promise<string>; src?: string }) {
  cache.set(key, entry);
  if (cache.size > cacheLimit) cache.delete(cache.keys().next().value!);
}

/**
 * The printable form of the image at `url` for a slot of `slot` CSS pixels: a JPEG data URL,
 * or PNG where the image has transparency. Rejects when the image cannot be read (a remote
 * image without permission, a broken file).
 */
export function printablePortrait(
  url: string,
  tone: PortraitTone,
  slot: { width: number; height: number },
): Promise<string> {
  const key = cacheKey(url, tone, slot);
  const known = cache.get(key);
  if (known) return known.made;
  const entry: { made: Promise<string>; src?: string } = {
    made: decodedSource(url).then((source) => draw(source, tone, slot)),
  };
  remember(key, entry);
  entry.made.then(
    (src) => (entry.src = src),
    () => cache.delete(key),
  );
  return entry.made;
}

/** The printable form when it has been made already (a slot shown before), else undefined. */
function madePortrait(
  url: string,
  tone: PortraitTone,
  slot: { width: number; height: number },
): string | undefined {
  return cache.get(cacheKey(url, tone, slot))?.src;
}

/**
 * The printable form made at once when the image has been loaded before (another slot of
 * the same portrait): a template shown for the first time then paints its portrait
 * printable in its first frame instead of swapping it in later. Undefined otherwise.
 */
export function printablePortraitNow(
  url: string,
  tone: PortraitTone,
  slot: { width: number; height: number },
): string | undefined {
  const made = madePortrait(url, tone, slot);
  if (made !== undefined) return made;
  const source = sources.get(url)?.image;
  if (!source) return undefined;
  let src: string;
  try {
    src = draw(source, tone, slot);
  } catch {
    return undefined;
  }
  remember(cacheKey(url, tone, slot), { made: Promise.resolve(src), src });
  return src;
}

// The loaded portrait, kept for the next slot: a template shown for the first time draws
// its printable form from it at once. The element, not a copy of its pixels: the engine
// keeps or drops the decoded pixels as it does for any image (a drawing after they were
// dropped decodes again), so this holds no memory of its own. One portrait at a time.
const sources = new Map<string, { loaded: Promise<HTMLImageElement>; image?: HTMLImageElement }>();

function decodedSource(url: string): Promise<HTMLImageElement> {
  const known = sources.get(url);
  if (known) return known.loaded;
  sources.clear();
  const entry: { loaded: Promise<HTMLImageElement>; image?: HTMLImageElement } = {
    loaded: decode(url),
  };
  sources.set(url, entry);
  entry.loaded.then(
    (image) => (entry.image = image),
    () => sources.get(url) === entry && sources.delete(url),
  );
  return entry.loaded;
}

async function decode(url: string): Promise<HTMLImageElement> {
  const image = new Image();
  image.src = url;
  await image.decode();
  if (image.naturalWidth === 0 || image.naturalHeight === 0) {
    throw new Error("the portrait has no pixels");
  }
  return image;
}

function draw(
  source: HTMLImageElement,
  tone: PortraitTone,
  slot: { width: number; height: number },
): string {
  const natural = { width: source.naturalWidth, height: source.naturalHeight };
  const size = portraitSize(natural, slot);
  const canvas = document.createElement("canvas");
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) throw new Error("no canvas");
  context.imageSmoothingQuality = "high";
  context.drawImage(source, 0, 0, size.width, size.height);
  const pixels = context.getImageData(0, 0, size.width, size.height);
  const translucent = tonePixels(pixels.data, tone);
  context.putImageData(pixels, 0, 0);
  return translucent ? canvas.toDataURL("image/png") : canvas.toDataURL("image/jpeg", jpegQuality);
}
