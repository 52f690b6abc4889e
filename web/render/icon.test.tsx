import { renderToStaticMarkup } from "react-dom/server";
import { beforeAll, describe, expect, it } from "vitest";
import { renderIcon } from "./icon";
import { loadIconSet, setIconSetLoader } from "./icons";
import { diskIconSetLoader, ensureIconTables } from "./icon-test-support";

beforeAll(async () => {
  ensureIconTables();
  setIconSetLoader(diskIconSetLoader);
  await Promise.all((["fa", "fa6", "io5"] as const).map(loadIconSet));
});

describe("renderIcon", () => {
  it("renders an inline SVG in the text colour with the given size and class", () => {
    const markup = renderToStaticMarkup(<p>{renderIcon("Mail", 12, "text-slate-500")}</p>);
    expect(markup).toMatch(
      /^<p><svg stroke="currentColor" fill="currentColor" stroke-width="0" viewBox="0 0 512 512" class="text-slate-500" width="12px" height="12px"><path d="M[^"]+"><\/path><\/svg><\/p>$/,
    );
    expect(markup).toBe(
      renderToStaticMarkup(<p>{renderIcon("FaEnvelope", 12, "text-slate-500")}</p>),
    );
  });

  it("keeps the per-element attributes Ionicons 5 outlines depend on and sizes 1em by default", () => {
    const markup = renderToStaticMarkup(renderIcon("IoAccessibilityOutline"));
    expect(markup).toContain('width="1em" height="1em"');
    expect(markup).toMatch(/stroke-width="32"/);
  });

  it.each(["mail", "NoSuchIcon", "", undefined])("renders nothing at all for %j", (name) => {
    expect(renderToStaticMarkup(<p>{renderIcon(name, 12)}</p>)).toBe("<p></p>");
  });
});
