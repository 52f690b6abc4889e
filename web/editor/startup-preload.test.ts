import { describe, expect, it, vi } from "vitest";
import { createDefaultResume, type ResumeData } from "../document";
import { setIconSetLoader, type IconSetFile } from "../render/icons";
import { preloadForDocument } from "./startup-preload";

describe("preloadForDocument", () => {
  it("asks for the document's icon tables and both CJK weights for its text, portrait left out", () => {
    const asked: string[] = [];
    setIconSetLoader(async (set): Promise<IconSetFile> => {
      asked.push(set);
      return { set, viewBox: "0 0 1 1", attr: {}, icons: {} };
    });
    const document: ResumeData = {
      ...createDefaultResume(),
      name: "李雷",
      avatarUrl: "data:image/png;base64,QUJD",
      leftSections: [
        { title: "联系", items: [{ icon: "MdEmail", label: "", value: "ß" }] },
        { title: "技能", items: [{ icon: "TbCode", label: "", value: "" }] },
      ],
    };
    const load = vi.fn(async (_font: string, _text: string) => []);
    preloadForDocument(document, { load } as unknown as FontFaceSet);
    expect(asked).toEqual(["md", "tb"]);
    expect(load.mock.calls.map(([font]) => font)).toEqual([
      '400 16px "Noto Sans SC"',
      '700 16px "Noto Sans SC"',
    ]);
    const text = load.mock.calls[0]![1];
    for (const piece of ["李雷", "联系", "技能", "ß"]) expect(text).toContain(piece);
    expect(text).not.toContain("QUJD");
  });
});
