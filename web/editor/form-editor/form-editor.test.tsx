// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { normalizeResume } from "../../document/normalize";
import type { ResumeData } from "../../document/resume-model";
import { FormEditor } from "./form-editor";

afterEach(cleanup);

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
