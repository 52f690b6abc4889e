import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type ChangeEvent,
  type ReactNode,
  type RefObject,
} from "react";
import { flushSync } from "react-dom";
import type { Lang } from "../document";
import {
  avatarCacheKey,
  displayAvatarUrl as cachedAvatarUrl,
  emptyAvatarCache,
  isImageFile,
  type AvatarCache,
} from "./avatar-cache";
import {
  colourTone,
  printablePortrait,
  printablePortraitNow,
  type PortraitTone,
} from "./portrait-print";

export type AvatarChangeHandler = (dataUrl: string) => void;

/** Accessible label of the page-1 avatar button. */
export const avatarUploadLabel: Readonly<Record<Lang, string>> = {
  zh: "上传头像",
  en: "Upload profile photo",
};

/**
 * Tooltip of the avatar button where a template shows one. A picked portrait becomes the
 * document's own, so saving writes it into the file; the tooltip says so.
 */
export const avatarUploadTooltip: Readonly<Record<Lang, string>> = {
  zh: "点击上传头像（保存简历时一并存入文件）",
  en: "Click to upload a photo (stored in the résumé file when you save)",
};

export interface AvatarPicker {
  avatarFileInputRef: RefObject<HTMLInputElement | null>;
  displayAvatarUrl: string;
  handleAvatarFile: (event: ChangeEvent<HTMLInputElement>) => void;
  openAvatarPicker: () => void;
}

/** The avatar picker of one template instance, with its cache. */
export function useAvatarPicker(
  lang: Lang,
  avatarUrl: string | undefined,
  onAvatarChange: AvatarChangeHandler | undefined,
): AvatarPicker {
  const avatarFileInputRef = useRef<HTMLInputElement | null>(null);
  const [cache, setCache] = useState<AvatarCache>(emptyAvatarCache);
  const latest = useRef({ key: avatarCacheKey(lang, avatarUrl), onAvatarChange });
  useLayoutEffect(() => {
    latest.current = { key: avatarCacheKey(lang, avatarUrl), onAvatarChange };
  });

  const handleAvatarFile = useCallback((event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    if (!file || !isImageFile(file)) {
      input.value = "";
      return;
    }
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result !== "string") return;
      const dataUrl = reader.result;
      setCache({ key: latest.current.key, dataUrl });
      latest.current.onAvatarChange?.(dataUrl);
    };
    reader.readAsDataURL(file);
    // Cleared at once, so that picking the same file again is noticed again.
    input.value = "";
  }, []);

  const openAvatarPicker = useCallback(() => avatarFileInputRef.current?.click(), []);

  return {
    avatarFileInputRef,
    displayAvatarUrl: cachedAvatarUrl(cache, lang, avatarUrl, document.baseURI),
    handleAvatarFile,
    openAvatarPicker,
  };
}

/** The hidden file input; the first child of the template's page stack. */
export function AvatarFileInput({
  inputRef,
  onChange,
}: {
  inputRef: RefObject<HTMLInputElement | null>;
  onChange: (event: ChangeEvent<HTMLInputElement>) => void;
}) {
  return (
    <input
      ref={inputRef}
      className="resume-avatar-input"
      type="file"
      accept="image/*"
      aria-hidden="true"
      tabIndex={-1}
      onChange={onChange}
    />
  );
}

export interface AvatarSlotProps {
  lang: Lang;
  /** The picker's display URL; empty shows the placeholder. */
  url: string;
  placeholder: ReactNode;
  /** Page 1 only: the slot becomes a button that opens the file chooser. */
  onOpen?: () => void;
  /** Tooltip of the button, if the template shows one. */
  tooltip?: string;
  className: string;
  imageClassName?: string;
  placeholderClassName?: string;
  buttonClassName?: string;
  /** How the template tones the portrait; colour by default. */
  tone?: PortraitTone;
}

interface SlotSize {
  width: number;
  height: number;
}

/**
 * The size each kind of slot (by its class) had when last seen: a template shown again
 * starts with its portrait's printable form instead of swapping it in a frame later.
 */
const knownSlotSizes = new Map<string, SlotSize>();

/**
 * The image the slot shows: the printable form of `url` once it is made (marked toned), the
 * original until then (marked pending, so an export waits for it) or if it cannot be made.
 */
function usePrintablePortrait(url: string, tone: PortraitTone, kind: string) {
  const slotRef = useRef<HTMLDivElement | null>(null);
  const [slot, setSlot] = useState<SlotSize | null>(() => knownSlotSizes.get(kind) ?? null);
  const latestSlot = useRef(slot);
  useLayoutEffect(() => {
    latestSlot.current = slot;
  });
  const [made, setMade] = useState<{ key: string; src: string | null } | null>(null);

  useLayoutEffect(() => {
    const element = slotRef.current;
    // Without size observation (a test DOM) the original image is shown.
    if (!element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => {
      if (!entry) return;
      const { width, height } = entry.contentRect;
      if (width > 0 && height > 0) knownSlotSizes.set(kind, { width, height });
      const next = (known: SlotSize | null) =>
        known && Math.abs(known.width - width) < 8 && Math.abs(known.height - height) < 8
          ? known
          : { width, height };
      // Sizes are reported after layout and before paint: the slot shows the image made for
      // its size in the frame that first paints it (a template shown for the first time, a
      // header that grew), not the original swapped out a frame or more later.
      if (next(latestSlot.current) === latestSlot.current) return;
      flushSync(() => setSlot(next));
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [url, kind]);

  const key = slot ? `${tone.grey}|${tone.contrast}|${slot.width}|${slot.height}|${url}` : "";
  const usable = url !== "" && slot !== null && slot.width > 0 && slot.height > 0;
  // Made at once when the portrait has been decoded for another slot (a cached step).
  const known = usable ? printablePortraitNow(url, tone, slot) : undefined;
  useEffect(() => {
    if (!usable || known !== undefined) return;
    let live = true;
    printablePortrait(url, tone, slot).then(
      (src) => live && setMade({ key, src }),
      () => live && setMade({ key, src: null }),
    );
    return () => {
      live = false;
    };
  }, [key, url, tone, slot, usable, known]);

  const result = known ?? (made !== null && made.key === key ? made.src : undefined);
  return {
    slotRef,
    src: typeof result === "string" ? result : url,
    toned: typeof result === "string",
    pending: result === undefined && url !== "",
  };
}

/** An avatar: the picked or stored image, else the placeholder; a button on page 1. */
export function AvatarSlot({
  lang,
  url,
  placeholder,
  onOpen,
  tooltip,
  className,
  imageClassName,
  placeholderClassName,
  buttonClassName,
  tone = colourTone,
}: AvatarSlotProps) {
  const { slotRef, src, toned, pending } = usePrintablePortrait(url, tone, className);
  const content =
    url !== "" ? (
      <img
        className={`resume-avatar-image ${imageClassName ?? ""}`}
        src={src}
        alt=""
        draggable={false}
        data-toned={toned ? "" : undefined}
        data-portrait-pending={pending ? "" : undefined}
      />
    ) : (
      <div className={`resume-avatar-placeholder ${placeholderClassName ?? ""}`}>{placeholder}</div>
    );
  if (!onOpen) {
    return (
      <div ref={slotRef} className={`resume-avatar-slot ${className}`}>
        {content}
      </div>
    );
  }
  return (
    <div ref={slotRef} className={`resume-avatar-slot ${className}`}>
      <button
        type="button"
        className={`resume-avatar-button ${buttonClassName ?? ""}`}
        aria-label={avatarUploadLabel[lang]}
        title={tooltip}
        onClick={onOpen}
      >
        {content}
      </button>
    </div>
  );
}
