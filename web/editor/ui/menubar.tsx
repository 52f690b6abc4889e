import { Menubar as MenubarPrimitive } from "radix-ui";
import { useRef, type ComponentProps } from "react";
import { cn } from "./cn";

/**
 * A menu opened again while it is still fading out (Right then Left in quick succession) keeps
 * its mounted content, which then does not take the focus as a fresh one does: the focus stays
 * in the menu that is closing and falls to the page once that one is gone, and the keyboard no
 * longer reaches the menu bar. Hands it to the open menu instead.
 */
function focusReopenedMenu() {
  const active = document.activeElement;
  if (!active?.closest('[data-radix-menubar-content][data-state="closed"]')) return;
  document.querySelector<HTMLElement>('[data-radix-menubar-content][data-state="open"]')?.focus();
}

export function Menubar({
  className,
  onValueChange,
  ...props
}: ComponentProps<typeof MenubarPrimitive.Root>) {
  return (
    <MenubarPrimitive.Root
      data-slot="menubar"
      className={cn("flex h-full items-stretch", className)}
      onValueChange={(value) => {
        onValueChange?.(value);
        if (value) requestAnimationFrame(focusReopenedMenu);
      }}
      {...props}
    />
  );
}

export const MenubarMenu = MenubarPrimitive.Menu;

export function MenubarTrigger({
  className,
  ...props
}: ComponentProps<typeof MenubarPrimitive.Trigger>) {
  return (
    <MenubarPrimitive.Trigger
      data-slot="menubar-trigger"
      className={cn(
        "flex h-full items-center px-2.5 text-xs font-medium text-muted-foreground outline-none select-none hover:bg-accent hover:text-accent-foreground focus-visible:bg-accent focus-visible:text-accent-foreground focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-inset data-[state=open]:bg-accent data-[state=open]:text-accent-foreground",
        className,
      )}
      {...props}
    />
  );
}

/** Whether an event outside a menu landed in another menu of the bar or on the bar itself. */
function inMenuBar(target: EventTarget | null): boolean {
  return (
    target instanceof Element &&
    target.closest("[data-radix-menubar-content], [data-slot=menubar]") !== null
  );
}

export function MenubarContent({
  className,
  align = "start",
  sideOffset = 4,
  onFocusOutside,
  onPointerDownOutside,
  ...props
}: ComponentProps<typeof MenubarPrimitive.Content>) {
  const content = useRef<HTMLDivElement | null>(null);
  return (
    <MenubarPrimitive.Portal>
      <MenubarPrimitive.Content
        ref={content}
        data-slot="menubar-content"
        align={align}
        sideOffset={sideOffset}
        // While one menu fades out, the next one is already open and takes the focus. The
        // fading menu still listens for focus leaving it, and its "dismiss" closes the whole
        // menu bar, the new menu included: focus that moves into another menu of the bar is
        // not a dismissal.
        onFocusOutside={(event) => {
          onFocusOutside?.(event);
          if (inMenuBar(event.target)) event.preventDefault();
        }}
        // Likewise a press on another trigger while this menu fades out opens that menu; the
        // fading one, already closed, must not close it again.
        onPointerDownOutside={(event) => {
          onPointerDownOutside?.(event);
          if (content.current?.dataset.state === "closed" && inMenuBar(event.target)) {
            event.preventDefault();
          }
        }}
        className={cn(
          "vl-pop z-50 min-w-40 overflow-hidden rounded-[10px] bg-popover p-1 text-popover-foreground shadow-md ring-1 ring-foreground/10",
          className,
        )}
        {...props}
      />
    </MenubarPrimitive.Portal>
  );
}

export function MenubarItem({ className, ...props }: ComponentProps<typeof MenubarPrimitive.Item>) {
  return (
    <MenubarPrimitive.Item
      data-slot="menubar-item"
      className={cn(
        "flex min-h-7 cursor-default items-center gap-2 rounded-lg px-2 py-1 text-xs leading-relaxed outline-none select-none data-[highlighted]:bg-accent data-[highlighted]:text-accent-foreground data-[disabled]:opacity-50 [&_svg]:size-3.5 [&_svg]:shrink-0",
        className,
      )}
      {...props}
    />
  );
}

export function MenubarSeparator({
  className,
  ...props
}: ComponentProps<typeof MenubarPrimitive.Separator>) {
  return (
    <MenubarPrimitive.Separator
      data-slot="menubar-separator"
      className={cn("my-1 h-px bg-border", className)}
      {...props}
    />
  );
}

/** The key combination of an item, at the item's right end. */
export function MenubarShortcut({ className, ...props }: ComponentProps<"span">) {
  return (
    <span
      data-slot="menubar-shortcut"
      className={cn("ml-auto pl-6 text-[11px] tracking-wide text-muted-foreground", className)}
      {...props}
    />
  );
}
