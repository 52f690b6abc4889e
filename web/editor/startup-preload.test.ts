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
    void preloadForDocument(document, { load } as unknown as FontFaceSet);
    expect(asked).toEqual(["md", "tb"]);
    const cjk = load.mock.calls.filter(([font]) => font.includes("Noto Sans SC"));
    expect(cjk.map(([font]) => font)).toEqual([
      '400 16px "Noto Sans SC"',
      '700 16px "Noto Sans SC"',
    ]);
    const text = cjk[0]![1];
    for (const piece of ["李雷", "联系", "技能", "ß"]) expect(text).toContain(piece);
    expect(text).not.toContain("QUJD");
    expect(load.mock.calls.map(([font]) => font)).toContain("400 16px Inter");
  });

  it("settles once every face is in, also when one of them fails", async () => {
    setIconSetLoader(async (set): Promise<IconSetFile> => ({
      set,
      viewBox: "",
      attr: {},
      icons: {},
    }));
    let finish: () => void = () => undefined;
    const last = new Promise<FontFace[]>((resolve) => (finish = () => resolve([])));
    const load = vi
      .fn<(font: string, text: string) => Promise<FontFace[]>>()
      .mockRejectedValueOnce(new Error("unreadable face"))
      .mockReturnValueOnce(last)
      .mockResolvedValue([]);
    let settled = false;
    void preloadForDocument(createDefaultResume(), { load } as unknown as FontFaceSet).then(
      () => (settled = true),
    );
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(settled).toBe(false);
    finish();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(settled).toBe(true);
  });
});
