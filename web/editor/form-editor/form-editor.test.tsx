// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { normalizeResume } from "../../document/normalize";
import type { ResumeData } from "../../document/resume-model";
import { diskIconSetLoader, ensureIconTables } from "../../render/icon-test-support";
import { setIconSetLoader } from "../../render/icons";
import { FormEditor } from "./form-editor";

afterEach(cleanup);

beforeAll(() => {
  // jsdom lays nothing out, so it has no scrolling either.
  Element.prototype.scrollIntoView = () => undefined;
  ensureIconTables();
  setIconSetLoader(diskIconSetLoader);
}, 60_000);

const start = normalizeResume({
  leftSections: [{ title: "Contact", items: [{ label: "Mail", value: "a@example.com" }] }],
  mainSections: [{ title: "Work", entries: [{ title: "Acme", description: ["Built it"] }] }],
});

/** Mounts the editor over a live document the way the shell does, recording every change. */
function mount(initial: ResumeData = start) {
  const seen: ResumeData[] = [];
  let replace: (next: ResumeData) => void = () => undefined;
  function Host() {
    const [data, setData] = useState(initial);
    replace = setData;
    return (
      <FormEditor
        data={data}
        lang="en"
        setData={(next) => {
          seen.push(next);
          setData(next);
        }}
      />
    );
  }
  render(<Host />);
  const box = () => screen.getByLabelText("Description (one line per item)") as HTMLTextAreaElement;
  const type = (text: string) => fireEvent.change(box(), { target: { value: text } });
  const last = () => seen.at(-1)!.mainSections[0].entries[0].description;
  return { box, type, last, seen, replace: (next: ResumeData) => act(() => replace(next)) };
}

describe("FormEditor description box", () => {
  it("keeps spaces and line breaks while typing and stores only trimmed, non-empty lines", () => {
    const { box, type, last } = mount();
    fireEvent.focus(box());
    type("Built it ");
    expect(box().value).toBe("Built it ");
    expect(last()).toEqual(["Built it"]);
    type("Built it t");
    type("Built it the team");
    expect(box().value).toBe("Built it the team");
    type("Built it the team\n");
    expect(box().value).toBe("Built it the team\n");
    type("Built it the team\n  shipped ");
    expect(last()).toEqual(["Built it the team", "shipped"]);
  });

  it("shows the stored lines again on blur and when the document changes elsewhere", () => {
    const { box, type, replace } = mount();
    fireEvent.focus(box());
    type("Built it \n\n");
    fireEvent.blur(box());
    expect(box().value).toBe("Built it");

    fireEvent.focus(box());
    type("Built it ");
    const elsewhere = structuredClone(start);
    elsewhere.mainSections[0].entries[0].description = ["Rewritten", "twice"];
    replace(elsewhere);
    expect(box().value).toBe("Rewritten\ntwice");
  });
});

describe("FormEditor controls", () => {
  it("labels every input and writes a cleared label as a missing key", () => {
    const { seen } = mount();
    const label = screen.getByLabelText("Label (optional)") as HTMLInputElement;
    expect(label.placeholder).toBe("Label (optional)");
    fireEvent.change(label, { target: { value: "" } });
    expect(seen.at(-1)!.leftSections[0].items[0]).toEqual({
      value: "a@example.com",
      icon: "FaCircle",
    });
    expect(label.value).toBe("");
  });

  it("collapses one half without touching the other and adds records", () => {
    const { seen } = mount();
    fireEvent.click(screen.getAllByRole("button", { name: "Collapse" })[1]);
    expect(screen.queryByLabelText("Subtitle")).toBeNull();
    expect(screen.getByLabelText("Value")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Expand" })).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Add Item" }));
    expect(seen.at(-1)!.leftSections[0].items[1]).toEqual({ value: "", icon: "FaCircle" });
    fireEvent.click(screen.getByRole("button", { name: "Add Left Section" }));
    expect(seen.at(-1)!.leftSections[1]).toEqual({ title: "", items: [] });
    expect(screen.getAllByLabelText("Group Title")).toHaveLength(2);
  });
});

const three = normalizeResume({
  name: "Ada",
  title: "Engineer",
  gender: "F",
  avatarUrl: "/resume/uifaces-avatar.jpg",
  leftSections: [
    {
      title: "Contact",
      items: [
        { value: "one", icon: "FaPhone" },
        { value: "two", icon: "FaPhone" },
        { value: "three", icon: "FaPhone" },
      ],
    },
  ],
  mainSections: [
    { title: "Work", entries: [{ title: "Acme" }] },
    { title: "Study", entries: [{ title: "School" }] },
  ],
});

describe("FormEditor header", () => {
  it("edits name, job title and gender as typed and removes the photo", () => {
    const { seen } = mount(three);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: " Ada L. " } });
    fireEvent.change(screen.getByLabelText("Job Title"), { target: { value: "CTO" } });
    fireEvent.change(screen.getByLabelText("Gender"), { target: { value: "" } });
    expect(seen.at(-1)).toMatchObject({ name: " Ada L. ", title: "CTO", gender: "" });

    const remove = screen.getByRole("button", { name: "Remove Photo" });
    expect(screen.getByText("A photo is set")).toBeTruthy();
    fireEvent.click(remove);
    expect(seen.at(-1)!.avatarUrl).toBe("");
    expect(screen.getByText("No photo")).toBeTruthy();
    expect((remove as HTMLButtonElement).disabled).toBe(true);
  });
});

describe("FormEditor reordering", () => {
  const values = (data: ResumeData) => data.leftSections[0].items.map((item) => item.value);
  const items = () => screen.getAllByTestId("side-item");

  it("moves items with the buttons, disabled at the ends, keeping the focus on the moved one", () => {
    const { seen } = mount(three);
    const first = within(items()[0]);
    expect((first.getByRole("button", { name: "Move Up" }) as HTMLButtonElement).disabled).toBe(
      true,
    );
    fireEvent.click(first.getByRole("button", { name: "Move Down" }));
    expect(values(seen.at(-1)!)).toEqual(["two", "one", "three"]);
    expect(document.activeElement).toBe(
      within(items()[1]).getByRole("button", { name: "Move Down" }),
    );

    // At the end the button that moved it is disabled; the focus stays on the record's handle.
    fireEvent.click(within(items()[1]).getByRole("button", { name: "Move Down" }));
    expect(values(seen.at(-1)!)).toEqual(["two", "three", "one"]);
    expect(document.activeElement).toBe(
      within(items()[2]).getByRole("button", { name: "Drag to reorder" }),
    );
    expect(
      (screen.getAllByDisplayValue("one")[0] as HTMLInputElement).closest("[data-record]"),
    ).toBe(items()[2]);
  });

  it("moves a record with the arrow keys on its handle", () => {
    const { seen } = mount(three);
    const handles = () => screen.getAllByRole("button", { name: "Drag to reorder" });
    // Group handles come before the handles of the records inside them.
    const groupHandle = () =>
      within(screen.getAllByTestId("main-group")[0]).getAllByRole("button", {
        name: "Drag to reorder",
      })[0];
    fireEvent.keyDown(groupHandle(), { key: "ArrowDown" });
    expect(seen.at(-1)!.mainSections.map((group) => group.title)).toEqual(["Study", "Work"]);
    const moved = within(screen.getAllByTestId("main-group")[1]).getAllByRole("button", {
      name: "Drag to reorder",
    })[0];
    expect(document.activeElement).toBe(moved);

    fireEvent.keyDown(moved, { key: "ArrowUp", altKey: true });
    expect(seen.at(-1)!.mainSections.map((group) => group.title)).toEqual(["Work", "Study"]);
    const count = seen.length;
    fireEvent.keyDown(handles()[0], { key: "ArrowUp" }); // already first
    fireEvent.keyDown(handles()[0], { key: "ArrowDown", ctrlKey: true }); // not a move
    expect(seen).toHaveLength(count);
    fireEvent.keyDown(within(items()[0]).getByRole("button", { name: "Drag to reorder" }), {
      key: "End",
    });
    expect(values(seen.at(-1)!)).toEqual(["two", "three", "one"]);
  });
});

describe("FormEditor additions", () => {
  it.each([
    ["Add Item", 0, "side-item:0:3"],
    ["Add Left Section", 0, "side-group:1"],
    ["Add Entry", 0, "main-entry:0:1"],
    ["Add Main Section", 0, "main-group:2"],
  ])("%s focuses the first field of the new record", (button, which, record) => {
    mount(three);
    fireEvent.click(screen.getAllByRole("button", { name: button })[which]);
    const box = document.querySelector(`[data-record="${record}"]`)!;
    expect(box).not.toBeNull();
    expect(document.activeElement).toBe(box.querySelector("input"));
  });

  it("opens a collapsed half when a group is added to it", () => {
    mount(three);
    fireEvent.click(screen.getAllByRole("button", { name: "Collapse" })[0]);
    expect(screen.queryAllByTestId("side-group")).toHaveLength(0);
    fireEvent.click(screen.getByRole("button", { name: "Add Left Section" }));
    expect(screen.getAllByTestId("side-group")).toHaveLength(2);
  });
});

describe("FormEditor icon picker", () => {
  it("searches the icon sets by name and writes the picked name into the item", async () => {
    const { seen } = mount(three);
    fireEvent.click(within(items()[1]).getByRole("button", { name: "Choose Icon" }));
    const search = await screen.findByLabelText("Search icon names");
    fireEvent.change(search, { target: { value: "envelope open" } });
    const pick = await waitFor(() => screen.getByRole("button", { name: "FaEnvelopeOpen" }), {
      timeout: 20_000,
    });
    expect(pick.querySelector("svg")).not.toBeNull();
    fireEvent.click(pick);
    expect(seen.at(-1)!.leftSections[0].items[1].icon).toBe("FaEnvelopeOpen");
    expect(screen.queryByLabelText("Search icon names")).toBeNull();
    expect((within(items()[1]).getByLabelText("Icon Name") as HTMLInputElement).value).toBe(
      "FaEnvelopeOpen",
    );
  }, 60_000);

  function items() {
    return screen.getAllByTestId("side-item");
  }
});
