// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { CompactSelect } from "./compact-select";

afterEach(cleanup);

beforeAll(() => {
  // jsdom lays nothing out, so it has no scrolling either.
  Element.prototype.scrollIntoView = () => undefined;
});

const options = [
  { value: "blue", label: "Blue" },
  { value: "teal", label: "Teal" },
  { value: "rose", label: "Rose" },
];

function mount() {
  const onChange = vi.fn();
  render(
    <CompactSelect
      value="blue"
      display="Blue"
      options={options}
      onChange={onChange}
      ariaLabel="Theme"
      testId="theme-select"
    />,
  );
  return { onChange, trigger: screen.getByTestId("theme-select") };
}

describe("CompactSelect", () => {
  it("shows its value on the trigger from the first render", () => {
    const { trigger } = mount();
    expect(trigger.textContent).toBe("Blue");
  });

  it("opens with every option, the keyboard reaching it without the focus first", () => {
    const { trigger } = mount();
    fireEvent.keyDown(trigger, { key: "Enter" });
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual([
      "Blue",
      "Teal",
      "Rose",
    ]);
  });

  it("takes a typed letter on the closed trigger that has the focus", () => {
    const { trigger, onChange } = mount();
    fireEvent.focus(trigger);
    fireEvent.keyDown(trigger, { key: "r" });
    expect(onChange).toHaveBeenCalledWith("rose");
    expect(screen.queryByRole("listbox")).toBeNull();
  });
});
