import { describe, expect, it } from "vitest";
import { contactLink, pdfLanguage, pdfTitle } from "./pdf-details";

describe("pdfTitle", () => {
  it.each([
    ["Mo Di (Mozi)", "en", "Mo Di (Mozi) — Résumé"],
    ["墨翟（墨子）", "zh", "墨翟（墨子）— 简历"],
    ["张三", "zh", "张三 — 简历"],
    ["  Ada Lovelace ", "en", "Ada Lovelace — Résumé"],
    ["", "en", "Resume"],
    [" ", "zh", "简历"],
  ] as const)("%j in %s is %j", (name, lang, title) => {
    expect(pdfTitle(name, lang)).toBe(title);
  });

  it("tags the language", () => {
    expect(pdfLanguage("zh")).toBe("zh-CN");
    expect(pdfLanguage("en")).toBe("en");
  });
});

describe("contactLink", () => {
  it.each([
    ["mozi@example.com", "mailto:mozi@example.com"],
    [" mailto:Mo.Di+cv@mohism.example.org ", "mailto:Mo.Di+cv@mohism.example.org"],
    ["github.com/mozi", "https://github.com/mozi"],
    ["https://mohism.example/works?id=1", "https://mohism.example/works?id=1"],
    ["http://old.example", "https://old.example"],
    ["墨子.中国/作品", "https://%E5%A2%A8%E5%AD%90.%E4%B8%AD%E5%9B%BD/%E4%BD%9C%E5%93%81"],
    ["+30 210 555 0199", "tel:+302105550199"],
    ["139-0000-1234", "tel:13900001234"],
    ["(555) 123-4567", "tel:5551234567"],
    // Not links.
    ["Lu, Song (ancient China)", null],
    ["2019 - 2021", null],
    ["2019.03 - 2021.06", null],
    ["1.2.1", null],
    ["12345", null],
    ["Defensive engineering", null],
    ["Write to mozi@example.com", null],
    ["javascript:alert(1)", null],
    ["", null],
  ])("%j links to %j", (value, link) => {
    expect(contactLink(value)).toBe(link);
  });
});
