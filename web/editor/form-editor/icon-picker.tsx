import { Search } from "lucide-react";
import {
  useDeferredValue,
  useEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
} from "react";
import type { FormEditorTexts } from "../../document/texts";
import { ResumeIcon } from "../../render/icon";
import {
  iconNames,
  iconSets,
  iconSetsVersion,
  isIconSetSettled,
  loadIconSet,
  onIconSetLoaded,
  resolveIcon,
} from "../../render/icons";
import { cn } from "../ui/cn";
import { Input } from "../ui/input";
import { Popover, PopoverContent, PopoverTrigger } from "../ui/popover";
import { control, IconButton } from "./fields";
import { gridMove, searchIcons, type IconNames } from "./icon-search";

// Enough to find an icon by a word or two without drawing thousands of glyphs.
const SHOWN = 96;
const COLUMNS = 8;

/** The names of the sets loaded so far, in search order; follows the tables as they arrive. */
function useLoadedIconNames(): { tables: IconNames[]; complete: boolean } {
  const version = useSyncExternalStore(onIconSetLoaded, iconSetsVersion, iconSetsVersion);
  useEffect(() => {
    for (const info of iconSets) void loadIconSet(info.id);
  }, []);
  return useMemo(() => {
    void version;
    const tables: IconNames[] = [];
    for (const info of iconSets) {
      const names = iconNames(info.id);
      if (names) tables.push({ set: info.id, names });
    }
    // A set that failed to load counts as settled: it has no names to offer.
    return { tables, complete: iconSets.every((info) => isIconSetSettled(info.id)) };
  }, [version]);
}

function IconResults({
  query,
  texts,
  onPick,
  onLeaveUp,
}: {
  query: string;
  texts: FormEditorTexts;
  onPick: (name: string) => void;
  onLeaveUp: () => void;
}) {
  const { tables, complete } = useLoadedIconNames();
  const deferred = useDeferredValue(query);
  const found = useMemo(() => searchIcons(deferred, tables, SHOWN), [deferred, tables]);
  // The name of the glyph under the pointer or the focus, so a glyph can be told by name.
  const [shown, setShown] = useState<string | null>(null);
  const note = !complete ? texts.loadingIcons : found.length === 0 ? texts.noIconsFound : null;
  return (
    <>
      <div
        role="group"
        aria-label={texts.chooseIcon}
        className="grid max-h-64 grid-cols-8 gap-1 overflow-y-auto"
        onKeyDown={(event) => {
          const buttons = [
            ...event.currentTarget.querySelectorAll<HTMLElement>("[data-icon-name]"),
          ];
          const at = buttons.indexOf(event.target as HTMLElement);
          if (at < 0) return;
          const to = gridMove(event.key, at, buttons.length, COLUMNS);
          if (to === undefined) return;
          event.preventDefault();
          if (to === null) onLeaveUp();
          else buttons[to].focus();
        }}
      >
        {found.map(({ name }) => (
          <button
            key={name}
            type="button"
            aria-label={name}
            title={name}
            data-icon-name={name}
            className="flex size-8 items-center justify-center rounded-[6px] text-foreground outline-none hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring/50"
            onClick={() => onPick(name)}
            onPointerEnter={() => setShown(name)}
            onFocus={() => setShown(name)}
          >
            <ResumeIcon name={name} size={18} />
          </button>
        ))}
      </div>
      {note !== null ? (
        <p role="status" className="text-xs text-muted-foreground">
          {note}
        </p>
      ) : (
        <p className="h-4 truncate text-xs text-muted-foreground" data-testid="icon-name-shown">
          {shown !== null && found.some((match) => match.name === shown) ? shown : ""}
        </p>
      )}
    </>
  );
}

/**
 * The button beside an item's icon-name field: shows the item's glyph and opens a search
 * over the names of the six icon sets. The tables load when it first opens, as the renderer
 * loads them; picking writes the name into the item, as typing it would.
 */
export function IconPicker({
  value,
  texts,
  onPick,
}: {
  value: string | undefined;
  texts: FormEditorTexts;
  onPick: (name: string) => void;
}) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const search = useRef<HTMLInputElement>(null);
  useSyncExternalStore(onIconSetLoaded, iconSetsVersion, iconSetsVersion);
  const shows = resolveIcon(value) !== undefined;

  return (
    <Popover
      open={open}
      onOpenChange={(next) => {
        setOpen(next);
        if (next) setQuery("");
      }}
    >
      <PopoverTrigger asChild>
        <IconButton label={texts.chooseIcon} data-control="icon-picker">
          {shows ? <ResumeIcon name={value} size={14} /> : <Search />}
        </IconButton>
      </PopoverTrigger>
      <PopoverContent
        align="end"
        className="flex w-80 flex-col gap-2 p-2"
        data-testid="icon-picker"
      >
        <Input
          ref={search}
          autoFocus
          aria-label={texts.searchIcons}
          placeholder={texts.searchIcons}
          className={cn(control)}
          value={query}
          onChange={(event) => setQuery(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== "Enter" && event.key !== "ArrowDown") return;
            const first = event.currentTarget
              .closest("[data-testid=icon-picker]")
              ?.querySelector<HTMLElement>("[data-icon-name]");
            if (!first) return;
            event.preventDefault();
            // Enter takes the best match; ArrowDown goes into the glyphs.
            if (event.key === "Enter") first.click();
            else first.focus();
          }}
        />
        <IconResults
          query={query}
          texts={texts}
          onPick={(name) => {
            onPick(name);
            setOpen(false);
          }}
          onLeaveUp={() => search.current?.focus()}
        />
      </PopoverContent>
    </Popover>
  );
}
